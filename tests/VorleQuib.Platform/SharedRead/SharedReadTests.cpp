/*
 * Reads a file through SharedRead while it is renamed and removed, which Windows permits only if
 * the reader opened it with delete sharing.
 */
#include "VorleQuib.Platform/SharedRead/SharedRead.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace VorleQuib;

TEST(SharedRead, LetsTheWriterRenameAndDeleteTheFileWhileItIsRead)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("transcript.jsonl");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("first line\nsecond line\n");
    }
    const std::unique_ptr<QFile> reading = SharedRead::Open(path);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->readLine(), "first line\n");

    // What an agent does to a transcript it rotates: a rename, then a removal.
    EXPECT_TRUE(QFile::rename(path, folder.filePath("transcript.old")));
    // The open handle follows the file and not its name, so reading goes on where it stopped.
    EXPECT_EQ(reading->readLine(), "second line\n");
    EXPECT_TRUE(QFile::remove(folder.filePath("transcript.old")));

    // Neither a missing file nor an empty path yields a reader.
    EXPECT_FALSE(SharedRead::Open(path));
    EXPECT_FALSE(SharedRead::Open(QString()));
}
