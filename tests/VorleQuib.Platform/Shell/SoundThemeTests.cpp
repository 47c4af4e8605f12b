/*
 * Looks up event sounds in small themes written to temporary folders. The search goes from the
 * chosen theme through those it inherits to the common one, and tries shorter names where the full
 * one has no file.
 */
#include "VorleQuib.Platform/Shell/SoundTheme.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(SoundTheme, FindsAnEventSoundThroughTheThemesAndShorterNames)
{
    TempFolder user;
    TempFolder system;
    // The user's own theme inherits one that has only some sounds; the common theme has the rest.
    user.Write("sounds/mine/index.theme", "[Sound Theme]\nName=Mine\nInherits=calm\nDirectories=stereo\n");
    // An empty ".disabled" file silences the event: the search ends here with no sound, although
    // the common theme has a bell.
    user.Write("sounds/mine/stereo/bell.disabled", "");
    system.Write("sounds/calm/index.theme", "[Sound Theme]\nDirectories=stereo,5.1\n");
    system.Write("sounds/calm/5.1/message-new-instant.ogg", "surround");
    system.Write("sounds/calm/stereo/complete.wav", "calm");
    system.Write("sounds/freedesktop/index.theme", "[Sound Theme]\nDirectories=stereo\n");
    system.Write("sounds/freedesktop/stereo/message.oga", "common");
    system.Write("sounds/freedesktop/stereo/complete.oga", "common");
    system.Write("sounds/freedesktop/stereo/bell.oga", "common");
    // Files outside the folders that an index lists are no sounds of the theme.
    system.Write("sounds/freedesktop/dialog-information.oga", "stray");

    const SoundTheme::Search search{"mine", {user.Path(), system.Path()}};
    // "message-new-email" has no file, nor has "message-new", so "message" from the common theme
    // is used. "complete" exists twice, and the inherited theme comes before the common one.
    const struct {
        const char* name;
        std::optional<QString> file;
    } cases[] = {
        {"message-new-instant", system.Path() + "/sounds/calm/5.1/message-new-instant.ogg"},
        {"message-new-email", system.Path() + "/sounds/freedesktop/stereo/message.oga"},
        {"complete", system.Path() + "/sounds/calm/stereo/complete.wav"},
        {"bell", std::nullopt},
        {"dialog-information", std::nullopt},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(SoundTheme::Find(search, name), file) << name;
}

TEST(SoundTheme, EndsOnThemesThatInheritEachOtherOrAreMissing)
{
    TempFolder data;
    data.Write("sounds/a/index.theme", "[Sound Theme]\nInherits=b\nDirectories=stereo\n");
    // The two themes inherit each other, so the search has to remember where it has been. The name
    // "../a" is a path and not a theme's name.
    data.Write("sounds/b/index.theme", "[Sound Theme]\nInherits=a,../a\nDirectories=stereo\n");
    data.Write("sounds/b/stereo/bell.oga", "b");
    EXPECT_EQ(SoundTheme::Find({"a", {data.Path()}}, "bell"), data.Path() + "/sounds/b/stereo/bell.oga");
    // No theme has this sound, so the search runs through the whole circle and must still end.
    EXPECT_EQ(SoundTheme::Find({"a", {data.Path()}}, "complete"), std::nullopt);
    EXPECT_EQ(SoundTheme::Find({"none", {data.Path() + "/missing"}}, "bell"), std::nullopt);
}
