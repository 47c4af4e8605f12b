/*
 * Checks that a thumbnail reader returns the bytes of an ordinary file and throws for one that is
 * too large, missing or not a plain file.
 */
#include "VorleQuib.Platform/MediaSessions/MediaThumbnails.h"
#include "support/Support.h"

#include <QFile>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace VorleQuib {
namespace {

// The message of the exception thrown while reading, or an empty string if the file was read,
// which fails the callers' checks.
QString Refusal(const QString& path)
{
    try {
        // FromUrl only returns a reader; the second pair of parentheses runs it.
        MediaThumbnails::FromUrl(QUrl::fromLocalFile(path))({});
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

TEST(MediaThumbnails, ReadsOnlyPlainFilesNoLargerThanArtworkNeeds)
{
    TempFolder folder;
    const QString cover = folder.Write("cover.png", "picture");
    EXPECT_EQ(MediaThumbnails::FromUrl(QUrl::fromLocalFile(cover))({}), "picture");

    QFile huge(folder.Path("huge.png"));
    // One byte over 24 MiB, set by resizing so that no data has to be written.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(24 * 1024 * 1024 + 1));
    huge.close();
    EXPECT_TRUE(Refusal(huge.fileName()).contains("too large")) << Refusal(huge.fileName()).toStdString();
    EXPECT_TRUE(Refusal(folder.Path("gone.png")).contains("not a plain file"));

#ifndef _WIN32
    // A device that never ends and a pipe that nobody writes: neither is read, and neither holds the thread.
    EXPECT_TRUE(Refusal("/dev/zero").contains("not a plain file"));
    const QString pipe = folder.Path("pipe.png");
    // Opening a pipe for reading normally blocks until someone opens it for writing, so the
    // refusal has to come before the open.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_TRUE(Refusal(pipe).contains("not a plain file"));
#endif
}

} // namespace
} // namespace VorleQuib
