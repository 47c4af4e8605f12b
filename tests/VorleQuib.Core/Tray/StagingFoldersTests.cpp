/*
 * Fills one staging folder with every case the clean-up has to tell apart, runs it once and checks
 * what is left. A folder goes when its name is 32 lower-case hex digits, this run did not make it
 * and no held path lies in it.
 */
#include "VorleQuib.Core/Tray/StagingFolders.h"
#include "support/Support.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace VorleQuib;

TEST(StagingFolders, ClearsWhatEarlierRunsLeftAndNothingThisRunOrTheTrayStillHolds)
{
    TempFolder temp;
    const auto staged = [&](const QString& name) { return "VorleQuibTemp/" + name; };
    const QString left = temp.Write(staged("0123456789abcdef0123456789abcdef/Dropped Text.txt"), "left");
    const QString held = temp.Write(staged("fedcba9876543210fedcba9876543210/Pasted Image.png"), "held");
    // A file of the user's, and folders that are not named as this program names its own.
    const QString other = temp.Write(staged("My notes/keep.txt"), "mine");
    // Upper-case digits do not match the naming, and the next entry has a matching name but is a
    // file, not a folder.
    const QString upper = temp.Write(staged("ABCDEF0123456789ABCDEF0123456789/keep.txt"), "other");
    const QString loose = temp.Write(staged("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"), "a file");
    // This run's own folder, still waiting for its copy.
    const QString mine = StagingFolders::New(temp.Path());
    // Writing through the folder's name proves that New places it directly in VorleQuibTemp, where
    // the clean-up looks.
    const QString waiting = temp.Write(staged(QFileInfo(mine).fileName() + "/Dropped Link.url"), "waiting");
    EXPECT_EQ(QFileInfo(waiting).absolutePath(), mine);

    const QStringList cleared = StagingFolders::ClearLeftovers(temp.Path(), {held, "/elsewhere/file.txt"});

    EXPECT_EQ(cleared, QStringList{QFileInfo(left).absolutePath()});
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(left).absolutePath()));
    for (const QString& path : {held, other, upper, loose, waiting})
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    // A root that does not exist has nothing to clear and is no error.
    EXPECT_TRUE(StagingFolders::ClearLeftovers(temp.Path() + "/nowhere", {}).isEmpty());
}
