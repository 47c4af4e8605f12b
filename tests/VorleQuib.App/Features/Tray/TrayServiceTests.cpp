/*
 * Exercises the tray's service through the real clipboard, its store and its selection, and
 * compares the names of the entries with what is expected. Pasting and adding in the background
 * finish later, so the tests wait for a condition before they look at the result. The store and
 * the selection are reached through static calls and outlive a single step, which is why entries
 * are cleared between paste cases. The user's own files are checked at the end to be still in
 * place.
 */
#include "EmptyTrayTest.h"
#include "VorleQuib.App/Features/Tray/TrayService.h"
#include "support/Support.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

class TrayServiceTest : public Testing::EmptyTrayTest {
protected:
    /// Pastes and waits until the tray has `count` entries, or until the log says the paste is over.
    static void Paste(LogCapture& log, std::size_t count)
    {
        TrayService::Paste();
        // The log condition ends the wait for a paste that reports a problem, instead of letting
        // it run out for entries that never come.
        EXPECT_TRUE(WaitUntil(
            [&] { return TrayService::Store().Entries().size() == count || log.Contains("tray: paste"); }));
    }
};

} // namespace

TEST_F(TrayServiceTest, PastesFilesOverAnImageOverTextAndLeavesNoStagingFolder)
{
    // Quotes, a space and a percent sign must survive the way through a file URL and back to a
    // name.
    const QString own = folder_.Write("Own 'file' 100%.txt", "mine");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);

    struct Case {
        const char* name;
        bool files, image;
        // Without a value no text is put on the clipboard at all, which differs from putting an
        // empty text there.
        std::optional<QString> text;
        QStringList expected;
    };
    // Each of the first two cases also offers something of lower rank: files win over the image,
    // and the image wins over the text.
    const Case cases[] = {
        {"files and image", true, true, "words", {"Own 'file' 100%.txt"}},
        {"image and text", false, true, "words", {"Pasted Image.png"}},
        {"blank text", false, false, "   ", {"Pasted Text.txt"}},
        {"empty text", false, false, "", {}},
    };
    for (const Case& c : cases) {
        // Entries of the case before would otherwise count towards the number that the paste waits
        // for.
        Clear();
        LogCapture log;
        auto* data = new QMimeData;
        if (c.files)
            data->setUrls({QUrl::fromLocalFile(own)});
        if (c.image)
            data->setImageData(picture);
        if (c.text)
            data->setText(*c.text);
        // The clipboard takes ownership of the data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);

        Paste(log, std::size_t(c.expected.size()));
        EXPECT_EQ(Names(), c.expected) << c.name;
        // The entry can appear before its staging folder is gone, so this waits rather than
        // checking once.
        EXPECT_TRUE(WaitUntil([&] { return StagingFolders().isEmpty(); })) << c.name;
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(log.Contains("tray: paste: the clipboard has nothing usable")) << c.name;
        }
        if (Names() == QStringList{"Pasted Image.png"}) {
            const TrayEntry& entry = TrayService::Store().Entries().front();
            EXPECT_TRUE(entry.IsStoredFile);
            EXPECT_EQ(QImage(entry.Path).size(), picture.size()) << "written as a PNG the shell can read";
        }
        if (Names() == QStringList{"Pasted Text.txt"}) {
            QFile file(TrayService::Store().Entries().front().Path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // The three spaces arrive untrimmed: blank text is still content, while the empty text
            // of the last case is not.
            EXPECT_EQ(file.readAll(), "   ");
        }
    }
    EXPECT_EQ(QFile(own).size(), 4) << "the user's file is left as it was";
}

TEST_F(TrayServiceTest, LetsTheDroppingProgramDeleteItsTemporaryFileWhileTheTrayCopiesIt)
{
    const QString attachment = folder_.Write("attachment.txt", "invoice");
    std::optional<TrayChangeResult> done;
    // The callback writes into a local variable, so the test has to stay here until the result has
    // come.
    TrayService::Store().AddInBackground({attachment}, [&](const TrayChangeResult& result) { done = result; });
    // Runs right after the call, without waiting for the copy. On Windows a file that is open can
    // be deleted only if it was opened with deletion shared.
    EXPECT_TRUE(QFile::remove(attachment)) << "the tray reads it sharing deletion";

    ASSERT_TRUE(WaitUntil([&] { return done.has_value(); }));
    EXPECT_FALSE(done->HasFailures());
    ASSERT_EQ(Names(), QStringList{"attachment.txt"});
    // The source is gone by now, so the text must come from a copy that the tray made.
    QFile copy(TrayService::Store().Entries().front().Path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "invoice");
}

TEST_F(TrayServiceTest, RemovesTheSelectionOrATileThatIsNotPartOfIt)
{
    QStringList paths;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        paths << folder_.Write(name, name);
    TrayService::Store().Add(paths);
    const auto id = [](int index) { return TrayService::Store().Entries()[std::size_t(index)].Id; };
    TraySelection& selection = TrayService::Selection();
    selection.Click(id(0), false, false);
    // The second click adds b to a, so two tiles are selected from here on.
    selection.Click(id(1), false, true);

    // An unselected tile's own button takes that tile alone.
    const TrayEntry unselected = TrayService::Store().Entries()[3];
    // The entry passed is a copy, so the pointer stays valid while the store drops its own.
    TrayService::RemoveSelected(&unselected);
    EXPECT_EQ(Names(), (QStringList{"a.txt", "b.txt", "c.txt"}));

    // A selected one takes the whole selection, as the delete key does.
    const TrayEntry selected = TrayService::Store().Entries()[1];
    // Given b, which is selected, the call removes a as well and leaves c.
    TrayService::RemoveSelected(&selected);
    EXPECT_EQ(Names(), QStringList{"c.txt"});

    // Null stands for no particular tile, so the call goes by the selection, which the removal
    // above has emptied.
    TrayService::RemoveSelected(nullptr);
    EXPECT_EQ(Names(), QStringList{"c.txt"}) << "nothing selected is left, so nothing goes";
    for (const QString& path : paths)
        EXPECT_TRUE(QFileInfo::exists(path)) << "the user's own files stay";
}
