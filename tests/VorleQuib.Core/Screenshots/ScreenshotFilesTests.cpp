/*
 * Checks the rules for screenshot files: which paths are images, how they are listed, how a new
 * file is named and how an age is told. No file is touched, since paths, times and the test for
 * taken names are all passed in. Times of files are handed over in UTC while names and ages follow
 * local time, so the tests build local times and convert them.
 */
#include "VorleQuib.Core/Screenshots/Screenshot.h"

#include <gtest/gtest.h>

#include <set>

using namespace VorleQuib;

namespace {

// Gives a time in March 2024 in the zone of the machine, so the expected names and dates hold
// wherever the tests run.
QDateTime Local(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute, second), Qt::LocalTime);
}

} // namespace

TEST(ScreenshotFiles, CountsImagesByTheirLastExtensionIgnoringCase)
{
    // Only the file name after the last slash is searched for its last dot. The folder "/s.png"
    // therefore does not make "plain" an image, and "e.png.txt" counts as text. A name that is
    // nothing but an extension still counts.
    const struct {
        const char* path;
        bool image;
    } cases[] = {
        {"/s/a.png", true},   {"/s/B.JPG", true},      {"/s/c.Jpeg", true},
        {"/s/d.webp", true},  {"/s/e.png.txt", false}, {"/s/notes.txt", false},
        {"/s/README", false}, {"/s/.png", true},       {"/s.png/plain", false},
    };
    for (const auto& [path, image] : cases)
        EXPECT_EQ(ScreenshotFiles::IsImage(QString::fromUtf8(path)), image) << path;
}

TEST(ScreenshotFiles, ListsNewestFirstThenByNameAndKeepsOnlyImages)
{
    const QDateTime early = Local(5, 7, 0).toUTC();
    const QDateTime late = Local(5, 8, 0).toUTC();
    const std::vector<Screenshot> all = {{"/s/b.png", early},
                                         {"/s/notes.txt", late},
                                         {"/s/A.png", early},
                                         {"/s/c.bmp", late},
                                         {"/s/d.gif", early}};
    // The filter has to come before the limit: "notes.txt" is among the newest and would otherwise
    // take one of the three places. The three images with the same time are ordered by name, and
    // "d.gif" is the one cut off.
    const auto recent = ScreenshotFiles::Recent(all, 3);
    ASSERT_EQ(recent.size(), 3u);
    EXPECT_EQ(recent[0].Name(), "c.bmp");
    EXPECT_EQ(recent[1].Name(), "A.png");
    EXPECT_EQ(recent[2].Name(), "b.png");
}

TEST(ScreenshotFiles, NamesANewFileAfterItsLocalTimeAndCountsPastTakenNames)
{
    const QDateTime time = Local(5, 7, 15, 2);
    EXPECT_EQ(ScreenshotFiles::FileName(time, [](const QString&) { return false; }),
              "Screenshot 2024-03-05 071502.png");
    // The function passed in says whether a name is taken. Numbering starts at (2), as the plain
    // name stands for the first, and goes on until a name is free.
    const std::set<QString> taken = {"Screenshot 2024-03-05 071502.png",
                                     "Screenshot 2024-03-05 071502 (2).png"};
    EXPECT_EQ(ScreenshotFiles::FileName(time, [&](const QString& name) { return taken.contains(name); }),
              "Screenshot 2024-03-05 071502 (3).png");
}

TEST(ScreenshotFiles, TellsAgesByTheClockAndByLocalDates)
{
    // Elapsed time is cut down to whole units: 3 h 30 min is 3 hours. A time in the future counts
    // as "Now". Short ages win over the date, so 23:50 to 00:10 is 20 minutes and not "Yesterday".
    // Days count dates rather than spans of 24 hours: from noon on the 2nd to 9:00 on the 5th only
    // 69 hours pass, yet the answer is 3.
    const struct {
        QDateTime taken, now;
        const char* suffix;
        int count;
    } cases[] = {
        {Local(5, 10, 0, 0), Local(5, 10, 0, 59), "Now", 0},
        {Local(5, 10, 0, 30), Local(5, 10, 0, 0), "Now", 0},
        {Local(5, 10, 0, 0), Local(5, 10, 1, 1), "Minutes", 1},
        {Local(5, 7, 0), Local(5, 10, 30), "Hours", 3},
        {Local(4, 23, 50), Local(5, 0, 10), "Minutes", 20},
        {Local(4, 2, 0), Local(5, 10, 0), "Yesterday", 0},
        {Local(2, 12, 0), Local(5, 9, 0), "Days", 3},
    };
    for (const auto& [taken, now, suffix, count] : cases) {
        const ScreenshotAge age = ScreenshotFiles::Age(taken.toUTC(), now);
        EXPECT_EQ(age.Suffix, suffix) << taken.toString().toStdString() << " at "
                                      << now.toString().toStdString();
        EXPECT_EQ(age.Count, count) << taken.toString().toStdString();
    }
}
