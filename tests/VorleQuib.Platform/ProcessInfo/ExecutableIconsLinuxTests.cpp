#include "VorleQuib.Platform/ProcessInfo/ExecutableIcons.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

/// Data folders of the test's own, with desktop entries and a hicolor theme.
class DataFolders {
public:
    DataFolders()
    {
        previousHome_ = qgetenv("XDG_DATA_HOME");
        previousDirs_ = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", home_.path().toUtf8());
        qputenv("XDG_DATA_DIRS", shared_.path().toUtf8());
    }
    ~DataFolders()
    {
        qputenv("XDG_DATA_HOME", previousHome_);
        qputenv("XDG_DATA_DIRS", previousDirs_);
    }

    void Entry(const QString& name, const QByteArray& text)
    {
        Write(shared_.filePath("applications/" + name), text);
    }
    void Icon(const QString& size, const QString& name, Qt::GlobalColor colour, int edge)
    {
        const QString path = shared_.filePath("icons/hicolor/" + size + "/apps/" + name + ".png");
        QDir().mkpath(QFileInfo(path).path());
        QImage image(edge, edge, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path));
    }

private:
    static void Write(const QString& path, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir home_;
    QTemporaryDir shared_;
    QByteArray previousHome_;
    QByteArray previousDirs_;
};

} // namespace

TEST(ExecutableIcons, TakesTheIconThatTheProgramsDesktopEntryNames)
{
    DataFolders folders;
    // Commas and field codes in the command, and another group after the main one.
    folders.Entry("tone.desktop", "[Desktop Entry]\nName=Tone\nExec=\"/opt/tone/tone-player\" --a,b %U\n"
                                  "Icon=tone-icon\n\n[Desktop Action New]\nIcon=other\n");
    folders.Icon("48x48", "tone-icon", Qt::red, 48);
    folders.Icon("128x128", "tone-icon", Qt::green, 128);
    folders.Icon("256x256", "tone-icon", Qt::blue, 256);
    folders.Icon("32x32", "bare", Qt::yellow, 32);

    // The smallest of at least the size asked for, scaled down to it.
    const auto icon = ExecutableIcons::ForExecutable("/usr/lib/tone/tone-player", 64);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(icon->width(), 64);

    // Without an entry, the program's own name; smaller than asked, the largest there is.
    const auto bare = ExecutableIcons::ForExecutable("/usr/bin/bare", 64);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->pixelColor(0, 0), QColor(Qt::yellow));
    EXPECT_FALSE(ExecutableIcons::ForExecutable("/usr/bin/unknown", 64));
    EXPECT_THROW(ExecutableIcons::ForPackagedApp("Vendor.App_1!Main", 64), Error);
}
