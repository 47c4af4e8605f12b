/*
 * Checks how a program that handles a URL scheme is found from the desktop's text files. Two tests
 * parse association lists and desktop entries given as strings, one fixes the order in which the
 * list files are consulted, and the last runs an index over real entry files, which reads in the
 * background and is asked until it knows the answer.
 */
#include "VorleQuib.Platform/Shell/SchemeHandlers.h"
#include "support/Support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace VorleQuib;

TEST(SchemeHandlers, FindsAProgramOnlyInTheSectionsThatAssociate)
{
    // A type counts when its exact key has a value in a section that associates. Spaces around the
    // equals sign are allowed. An empty value, a removal, a line before any section, and the
    // longer key "mailtox" do not count.
    const struct {
        const char* text;
        bool names;
    } cases[] = {
        {"[Default Applications]\nx-scheme-handler/mailto=mail.desktop\n", true},
        {"[Added Associations]\nx-scheme-handler/mailto = mail.desktop;other.desktop;\n", true},
        {"[MIME Cache]\ntext/plain=edit.desktop;\nx-scheme-handler/mailto=mail.desktop;\n", true},
        {"[Removed Associations]\nx-scheme-handler/mailto=mail.desktop\n", false},
        {"[Default Applications]\nx-scheme-handler/mailto=\n", false},
        {"[Default Applications]\nx-scheme-handler/mailtox=mail.desktop\n", false},
        {"x-scheme-handler/mailto=mail.desktop\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SchemeHandlers::Names(QString(c.text), u"x-scheme-handler/mailto"), c.names) << c.text;
}

TEST(SchemeHandlers, ReadsTheTypesThatAProgramOpens)
{
    // The types are split at semicolons, with or without a last one, and compared whole. A
    // MimeType line in an action's section does not belong to the program.
    const struct {
        const char* entry;
        bool handles;
    } cases[] = {
        {"[Desktop Entry]\nName=Mail\nMimeType=text/plain;x-scheme-handler/mailto;\n", true},
        {"[Desktop Entry]\nMimeType=x-scheme-handler/mailto\n", true},
        {"[Desktop Entry]\nMimeType=x-scheme-handler/mailtox;\n", false},
        {"[Desktop Action New]\nMimeType=x-scheme-handler/mailto;\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SchemeHandlers::Types(QString(c.entry)).contains(u"x-scheme-handler/mailto"), c.handles)
            << c.entry;
}

TEST(SchemeHandlers, ReadsTheUsersListsBeforeTheSystems)
{
    // The order is precedence: the user's config, the system's config, the user's data, the
    // system's data. In each folder the desktop's own list, with its name in lower case, comes
    // before the general one. The caches follow after all the lists and have no desktop variant.
    const QStringList files = SchemeHandlers::Files({.ConfigHome = "/h/.config",
                                                     .ConfigDirs = {"/etc/xdg"},
                                                     .DataHome = "/h/.local/share",
                                                     .DataDirs = {"/usr/share"},
                                                     .Desktops = {"GNOME"}});
    EXPECT_EQ(files,
              QStringList(
                  {"/h/.config/gnome-mimeapps.list", "/h/.config/mimeapps.list", "/etc/xdg/gnome-mimeapps.list",
                   "/etc/xdg/mimeapps.list", "/h/.local/share/applications/gnome-mimeapps.list",
                   "/h/.local/share/applications/mimeapps.list", "/usr/share/applications/gnome-mimeapps.list",
                   "/usr/share/applications/mimeapps.list", "/h/.local/share/applications/mimeinfo.cache",
                   "/usr/share/applications/mimeinfo.cache"}));
}

TEST(SchemeHandlers, TheEntryIndexNeverMakesTheCallerWaitForTheReading)
{
    // Declared before the index, so the folder is removed only after the index has been destroyed.
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath("vendor"));
    QFile entry(folder.path() + "/vendor/mail.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nMimeType=text/plain;x-scheme-handler/mailto;\n");
    // Closing writes out what QFile has buffered, so the index's reading finds the whole entry.
    entry.close();

    SchemeHandlers::EntryIndex index({folder.path()});
    // The first question only starts the reading; an entry in a subfolder is found once it ends.
    EXPECT_FALSE(index.Lists("x-scheme-handler/mailto"));
    EXPECT_TRUE(WaitUntil([&] { return index.Lists("x-scheme-handler/mailto"); }));
    // This is asked before news.desktop exists, so a reading started here may end without it. The
    // wait below therefore keeps asking.
    EXPECT_FALSE(index.Lists("x-scheme-handler/news"));

    // A program installed since is found by the reading that a miss starts.
    QFile added(folder.path() + "/news.desktop");
    ASSERT_TRUE(added.open(QIODevice::WriteOnly));
    added.write("[Desktop Entry]\nMimeType=x-scheme-handler/news\n");
    added.close();
    EXPECT_TRUE(WaitUntil([&] { return index.Lists("x-scheme-handler/news"); }));
}
