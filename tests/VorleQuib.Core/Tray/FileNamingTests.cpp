#include "VorleQuib.Core/Tray/FileNaming.h"
#include "support/Support.h"

#include <set>

using namespace VorleQuib;

namespace {

PathRules Windows(const QString& current = "C:/Work")
{
    PathRules rules = PathRules::ForWindows();
    rules.CurrentFolder = [current] { return current; };
    return rules;
}

PathRules Linux(const QString& current = "/home/me")
{
    PathRules rules = PathRules::ForLinux();
    rules.CurrentFolder = [current] { return current; };
    return rules;
}

} // namespace

TEST(FileNaming, StandardizesByEachSystemsRules)
{
    const struct {
        bool windows;
        const char* path;
        const char* standard;
    } cases[] = {
        {true, "C:\\Folder\\", "C:/Folder"},
        {true, "C:\\", "C:/"},
        {true, "C:", "C:/"},
        {true, "notes\\..\\a.txt", "C:/Work/a.txt"},
        {true, "\\Temp\\x", "C:/Temp/x"},
        {true, "\\\\server\\share\\", "//server/share"},
        {true, "\\\\server\\share\\a\\.\\b", "//server/share/a/b"},
        {true, "T:\\..\\..", "T:/"},
        {false, "/tmp/x/", "/tmp/x"},
        {false, "/", "/"},
        {false, "a/./b/../c", "/home/me/a/c"},
        {false, "/a\\b", "/a\\b"},
    };
    for (const auto& [windows, path, standard] : cases)
        EXPECT_EQ(FileNaming::Standardize(path, windows ? Windows() : Linux()), standard) << path;

    // A backslash is part of a name where the system allows it in one.
    const struct {
        bool windows;
        const char *path, *last;
    } segments[] = {
        {true, "C:\\Temp\\a\\b.txt", "b.txt"},
        {true, "C:/Temp/folder\\", "folder"},
        {false, "/tmp/a\\b.txt", "a\\b.txt"},
        {false, "/tmp/folder/", "folder"},
    };
    for (const auto& [windows, path, last] : segments)
        EXPECT_EQ(FileNaming::LastSegment(path, windows ? Windows() : Linux()), last) << path;
}

TEST(FileNaming, ComparesAndNestsPathsIncludingUnderARoot)
{
    EXPECT_TRUE(FileNaming::SamePath("C:\\A\\b.txt", "c:\\a\\B.TXT", Windows()));
    EXPECT_TRUE(FileNaming::SamePath("C:\\A", "C:\\A\\", Windows()));
    EXPECT_FALSE(FileNaming::SamePath("/a/b.txt", "/a/B.txt", Linux()));
    EXPECT_TRUE(FileNaming::SamePath("/a/b.txt", "/a//b.txt/", Linux()));

    const struct {
        bool windows;
        const char *path, *folder;
        bool inside;
    } cases[] = {
        {true, "C:\\Temp\\x\\y.png", "C:\\Temp", true},
        {true, "c:\\temp\\y.png", "C:\\Temp\\", true},
        {true, "C:\\Temp", "C:\\Temp", false},
        {true, "C:\\Temporary\\y.png", "C:\\Temp", false},
        {true, "C:\\Data2\\x", "C:\\Data", false},
        // A temporary folder at a root: nothing was inside "T:\" when a second separator was put after it.
        {true, "T:\\VorleQuibTemp\\a\\Dropped Text.txt", "T:\\", true},
        {true, "T:\\", "T:\\", false},
        {false, "/tmp/VorleQuibTemp/a.txt", "/", true},
        {false, "/tmp/a.txt", "/tmp", true},
        {false, "/TMP/a.txt", "/tmp", false},
    };
    for (const auto& [windows, path, folder, inside] : cases)
        EXPECT_EQ(FileNaming::IsInside(path, folder, windows ? Windows() : Linux()), inside)
            << path << " in " << folder;
}

TEST(FileNaming, NumbersNamesUntilOneIsFree)
{
    std::set<QString> taken;
    const auto exists = [&](const QString& path) { return taken.contains(path); };
    EXPECT_EQ(FileNaming::Unique("Pasted Text", ".txt", "/f", 1, exists), "/f/Pasted Text.txt");
    taken = {"/f/Pasted Text.txt", "/f/Pasted Text 1.txt"};
    EXPECT_EQ(FileNaming::Unique("Pasted Text", ".txt", "/f", 1, exists), "/f/Pasted Text 2.txt");
    taken = {"/f/notes"};
    EXPECT_EQ(FileNaming::Unique("notes", "", "/f/", 1, exists), "/f/notes 1");
    taken = {"/f/clip.mp4"};
    EXPECT_EQ(FileNaming::UniqueOutputPath("clip", "mp4", "/f", exists), "/f/clip 2.mp4");
    taken = {};
    EXPECT_EQ(FileNaming::UniqueOutputPath("clip", "mp4", "/f", exists), "/f/clip.mp4");

    const TempFolder folder;
    folder.Write("a.txt", "x");
    EXPECT_EQ(FileNaming::Unique("a", ".txt", folder.Path(), 1), folder.Path("a 1.txt"));
}
