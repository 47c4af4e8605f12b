/*
 * Checks on real files that Files::Replace keeps the mode of the file it replaces, writes to a
 * link's target instead of over the link, and closes an OwnerOnly file to group and others.
 */
#include "VorleQuib.Core/Basics/Files.h"
#include "support/Support.h"

using namespace VorleQuib;

// Windows has neither these permission bits nor links that QFile makes.

TEST(Files, ReplaceKeepsTheModeAndWritesThroughALink)
{
    const TempFolder folder;
    const QString target = folder.Write("real/settings.json", "old");
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QFile::link(target, folder.Path("link.json")));

    Files::Replace(folder.Path("link.json"), "new");
    EXPECT_TRUE(QFileInfo(folder.Path("link.json")).isSymLink());
    EXPECT_EQ(folder.Read("real/settings.json"), "new");
    // The target was narrowed to its owner above, so a replacement left readable by group or
    // others would set one of these bits.
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_EQ(QFile::permissions(target) & others, 0);
    EXPECT_TRUE(QFile::permissions(target).testFlags(QFile::ReadOwner | QFile::WriteOwner));

    Files::Replace(folder.Path("private"), "secret", Files::Access::OwnerOnly);
    EXPECT_EQ(QFile::permissions(folder.Path("private")) & others, 0);
}
