/*
 * Exercises the update path from a feed's JSON to an installed version folder: choosing a release,
 * holding it as pending, unpacking it and clearing what is left over. The installed-copy cases
 * work on real files in a temporary folder, where the text file `current` names the version in
 * use, `app-<version>` folders hold the programs and `packages` holds a download with its pending
 * record. Several start from one fixture, then check both the returned values and the files on
 * disk. Steps within a test build on each other, since applying a release changes what later calls
 * see.
 */
#include "VorleQuib.Core/Updates/InstalledCopy.h"

#include "VorleQuib.Core/Basics/Files.h"
#include "support/Support.h"
#include "support/ZipFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace VorleQuib {
namespace {

/// A copy with version 1.0.2 installed and `archive` downloaded as release 1.0.3.
struct Copy {
    // Must stay declared before `copy`: members are initialized in declaration order and `copy`
    // takes its path from here. Destruction runs the other way, so the directory outlives the
    // object that uses it.
    QTemporaryDir folder;
    InstalledCopy copy{folder.path()};

    // `published` supplies the bytes whose checksum the release announces. Left out, the checksum
    // fits the archive; given other bytes, the announced size still fits but the SHA-256 does not.
    explicit Copy(const QByteArray& archive, std::optional<QByteArray> published = std::nullopt)
    {
        // The file ends in a newline, yet CurrentVersion() is expected to give "1.0.2", so the
        // reader has to trim it.
        Files::Replace(folder.path() + "/current", "1.0.2\n");
        Files::Replace(folder.path() + "/app-1.0.2/VorleQuib", "old");
        Files::Replace(folder.path() + "/packages/VorleQuib-1.0.3.zip", archive);
        const QByteArray sum = published.value_or(archive);
        copy.SetPending({"1.0.3", "VorleQuib-1.0.3.zip", archive.size(),
                         QCryptographicHash::hash(sum, QCryptographicHash::Sha256).toHex()});
    }
};

TEST(ReleaseFeed, OffersOnlyTheNewestLaterRelease)
{
    // The list is unsorted and the newest release sits in the middle. Versions have to compare
    // part by part as numbers, 10 above 3; compared as text, "1.0.3" would beat "1.0.10" and b.zip
    // would be offered.
    const auto releases = ReleaseFeed::Parse(R"({"releases":[
        {"version":"1.0.1","file":"a.zip","size":1,"sha256":"0000000000000000000000000000000000000000000000000000000000000000"},
        {"version":"1.0.10","file":"c.zip","size":1,"sha256":"0000000000000000000000000000000000000000000000000000000000000000"},
        {"version":"1.0.3","file":"b.zip","size":1,"sha256":"0000000000000000000000000000000000000000000000000000000000000000"}]})");
    EXPECT_EQ(ReleaseFeed::Newest(releases, "1.0.2")->File, "c.zip");
    // A copy that already runs the newest release is offered nothing, and neither is one ahead of
    // the feed, even when its version has only two parts, as in "2.0".
    EXPECT_EQ(ReleaseFeed::Newest(releases, "1.0.10"), std::nullopt);
    EXPECT_EQ(ReleaseFeed::Newest(releases, "2.0"), std::nullopt);
}

TEST(ReleaseFeed, RefusesFeedsThatCannotBeTrusted)
{
    // Each feed breaks one requirement: JSON that parses, an array under `releases`, a plain file
    // name without a parent step or a URL, a checksum, a size, and a version made of numbers.
    // Parse throws for them instead of returning an empty list, so a broken feed can't pass for
    // one without news.
    const char* feeds[] = {
        "not json",
        R"({"releases":{}})",
        R"({"releases":[{"version":"1.0.3","file":"../evil.zip","size":1,"sha256":"0000000000000000000000000000000000000000000000000000000000000000"}]})",
        R"({"releases":[{"version":"1.0.3","file":"https://elsewhere/x.zip","size":1,"sha256":"0000000000000000000000000000000000000000000000000000000000000000"}]})",
        R"({"releases":[{"version":"1.0.3","file":"a.zip","size":1}]})",
        R"({"releases":[{"version":"1.0.3","file":"a.zip","sha256":"0000000000000000000000000000000000000000000000000000000000000000"}]})",
        R"({"releases":[{"version":"soon","file":"a.zip","size":1,"sha256":"0000000000000000000000000000000000000000000000000000000000000000"}]})",
    };
    for (const char* feed : feeds)
        EXPECT_THROW(ReleaseFeed::Parse(feed), UpdateError) << feed;
}

TEST(InstalledCopy, FindsOnlyAnInstalledProgramFolder)
{
    QTemporaryDir folder;
    Files::Replace(folder.path() + "/app-1.0.2/VorleQuib", "x");
    // A folder with the right name isn't enough: without `current` beside it, Locate finds no
    // installed copy.
    EXPECT_FALSE(InstalledCopy::Locate(folder.path() + "/app-1.0.2"));
    Files::Replace(folder.path() + "/current", "1.0.2\n");
    ASSERT_TRUE(InstalledCopy::Locate(folder.path() + "/app-1.0.2"));
    EXPECT_EQ(InstalledCopy::Locate(folder.path() + "/app-1.0.2")->CurrentVersion(), "1.0.2");
    // Locate expects the program's own folder. The root above it is refused although it holds
    // `current`.
    EXPECT_FALSE(InstalledCopy::Locate(folder.path()));
}

TEST(InstalledCopy, SwitchesToAVerifiedReleaseAndRemovesTheOldOne)
{
    Copy copy(Tests::ZipOf({{"VorleQuib", "new"}, {"Assets/AppIcon.png", "png"}}));
    // The argument is the running version: 1.0.3 waits for 1.0.2 but is nothing new to 1.0.3
    // itself.
    ASSERT_TRUE(copy.copy.PendingRelease("1.0.2"));
    EXPECT_FALSE(copy.copy.PendingRelease("1.0.3"));

    // Applying moves `current` to 1.0.3, unpacks nested folders as well, and uses up both the
    // package and its pending record, so the next restart doesn't install it again.
    EXPECT_EQ(copy.copy.ApplyPending("VorleQuib").Version, "1.0.3");
    EXPECT_EQ(copy.copy.CurrentVersion(), "1.0.3");
    EXPECT_EQ(Files::Read(copy.folder.path() + "/app-1.0.3/Assets/AppIcon.png"), "png");
    EXPECT_FALSE(QFile::exists(copy.folder.path() + "/packages/VorleQuib-1.0.3.zip"));
    EXPECT_FALSE(copy.copy.PendingRelease("1.0.2"));

    // A program started directly from an older version's folder keeps its own folder; the rest goes.
    Files::Replace(copy.folder.path() + "/app-1.0.1/VorleQuib", "older");
    // Two folders survive this call: the one passed in and 1.0.3, which `current` names. Only
    // 1.0.2 is neither.
    copy.copy.RemoveOldVersions(copy.folder.path() + "/app-1.0.1");
    EXPECT_FALSE(QDir(copy.folder.path() + "/app-1.0.2").exists());
    EXPECT_TRUE(QDir(copy.folder.path() + "/app-1.0.3").exists());
    EXPECT_EQ(Files::Read(copy.folder.path() + "/app-1.0.1/VorleQuib"), "older");

    // Now the folder passed in and the current version are the same, so 1.0.1 is no longer spared.
    copy.copy.RemoveOldVersions(copy.folder.path() + "/app-1.0.3");
    EXPECT_FALSE(QDir(copy.folder.path() + "/app-1.0.1").exists());
    EXPECT_TRUE(QDir(copy.folder.path() + "/app-1.0.3").exists());
}

TEST(InstalledCopy, TheUpdaterStartsTheVersionThatIsThereWhenTheProgramDidNotEnd)
{
    Copy copy(Tests::ZipOf({{"VorleQuib", "new"}}));
    LogCapture log;
    // With false, nothing is installed and the pending record stays. The returned path lies in the
    // root folder, not in a version folder, and is the same for both outcomes.
    EXPECT_EQ(copy.copy.FinishUpdate(false, "VorleQuib"), copy.folder.path() + "/VorleQuib");
    EXPECT_TRUE(log.Contains("updater: nothing installed; 1.0.2 starts as it is"));
    EXPECT_EQ(copy.copy.CurrentVersion(), "1.0.2");
    // The release still waits for the next restart.
    EXPECT_TRUE(copy.copy.PendingRelease("1.0.2"));

    // The same pending release installs now without a new download, because the first call left
    // its archive and record in place.
    EXPECT_EQ(copy.copy.FinishUpdate(true, "VorleQuib"), copy.folder.path() + "/VorleQuib");
    EXPECT_TRUE(log.Contains("updater: installed 1.0.3"));
    EXPECT_EQ(copy.copy.CurrentVersion(), "1.0.3");
}

TEST(InstalledCopy, ClearsThePackagesFolderButForTheReleaseThatWaits)
{
    Copy copy(Tests::ZipOf({{"VorleQuib", "new"}}));
    const QString packages = copy.copy.PackagesFolder();
    // The leftovers include a directory as well as files, so clearing has to remove both kinds.
    Files::Replace(packages + "/VorleQuib-1.0.1.zip", "superseded");
    Files::Replace(packages + "/pending.json.tmp", "interrupted");
    Files::Replace(packages + "/unpacked/VorleQuib", "stray");
    // Sorting without regard to case puts "pending.json" before the archive; a case-sensitive sort
    // would put the capital V first and fail the comparison. Leaving out the dot entries lets an
    // emptied folder compare equal to an empty list.
    const auto names = [&packages] {
        return QDir(packages).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    };

    // The release passed in protects two files, its archive and pending.json; without the record
    // the archive could no longer be found as pending.
    copy.copy.RemovePackagesExcept(copy.copy.PendingRelease("1.0.2"));
    EXPECT_EQ(names(), QStringList({"pending.json", "VorleQuib-1.0.3.zip"}));
    ASSERT_TRUE(copy.copy.PendingRelease("1.0.2"));

    // Once that version runs (or a later one), nothing waits and the folder is emptied.
    copy.copy.RemovePackagesExcept(copy.copy.PendingRelease("1.0.3"));
    EXPECT_EQ(names(), QStringList());
}

TEST(InstalledCopy, KeepsTheRunningVersionWhenAPackageIsBad)
{
    const QByteArray good = Tests::ZipOf({{"VorleQuib", "new"}});
    // The archive itself is intact and its size is right. Only the announced checksum, taken over
    // one byte more, gives a reason to refuse it.
    Copy damaged(good, good + "x");
    Copy escaping(Tests::ZipOf({{"VorleQuib", "new"}, {"../outside", "x"}}));
    // Backslashes must count as separators too: this entry goes down one folder and up two.
    // Checking for forward slashes alone would take it for a single odd file name.
    Copy windowsEscape(Tests::ZipOf({{"VorleQuib", "new"}, {"sub\\..\\..\\outside", "x"}}));
    Copy noProgram(Tests::ZipOf({{"Assets/AppIcon.png", "png"}}));
    // Size and checksum both fit these bytes, so the refusal has to come from reading them as an
    // archive.
    Copy notAnArchive("plain bytes");
    for (Copy* copy : {&damaged, &escaping, &windowsEscape, &noProgram, &notAnArchive}) {
        EXPECT_ANY_THROW(copy->copy.ApplyPending("VorleQuib"));
        // A refused package must leave the installation as it was: same current version, old
        // program unchanged, nothing written outside, and no partly filled 1.0.3 folder that could
        // pass for an installed version.
        EXPECT_EQ(copy->copy.CurrentVersion(), "1.0.2");
        EXPECT_EQ(Files::Read(copy->folder.path() + "/app-1.0.2/VorleQuib"), "old");
        EXPECT_FALSE(QFile::exists(copy->folder.path() + "/outside"));
        EXPECT_FALSE(QDir(copy->folder.path() + "/app-1.0.3").exists());
    }
}

TEST(InstalledCopy, TellsArchivePathsThatLeaveTheirFolder)
{
    // Two dots inside a longer name are harmless; only a whole path part of ".." steps up.
    for (const char* name : {"VorleQuib", "Assets/Fonts/Inter.ttf", "a..b/c"})
        EXPECT_TRUE(IsContainedArchivePath(name)) << name;
    // Rejected are the empty name, rooted paths, drive letters and paths that climb out.
    // "a/../../b" goes down one level and up two, so it ends beside the starting folder, not in
    // it.
    for (const char* name : {"", "/etc/passwd", "\\evil", "C:/evil", "a/../../b", "..", "a\\..\\..\\b"})
        EXPECT_FALSE(IsContainedArchivePath(name)) << name;
}

} // namespace
} // namespace VorleQuib
