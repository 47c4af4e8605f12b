/*
 * Runs the clipboard wrapper against the session's real clipboard: what it reads from text, file
 * and picture copies, when it skips one, how a write fails, and how long it counts text as its
 * own. In several tests this process is both owner and reader, so the read runs on a second thread
 * while the test's thread handles events and answers it. Copies made here are followed by a run of
 * pending events, so that they have settled before anything is compared.
 */
#include "VorleQuib.Platform/Clipboard/SystemClipboard.h"
#include "support/Support.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <future>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include "support/ClipboardOwnerStandIn.h"
#endif

using namespace VorleQuib;

namespace {

/// Reads on a thread of its own while this one answers for the clipboard it owns, as the program does.
ClipboardReading ReadWhileServing(SystemClipboard& clipboard, const ClipboardReadRules& rules)
{
    // The read needs answers that come from this thread's events. Calling get() without first
    // waiting in the event loop could leave each thread waiting for the other.
    auto reading = std::async(std::launch::async, [&] { return clipboard.Read(rules); });
    EXPECT_TRUE(WaitUntil([&] { return reading.wait_for(0s) == std::future_status::ready; }));
    return reading.get();
}

// The first rule never skips and the second accepts whatever it is asked about, so the rules hold
// nothing back.
ClipboardReadRules ReadEverything()
{
    return {[](const ClipboardReading&) { return false; }, [](const ClipboardReading&, bool) { return true; }};
}

/// A clipboard that has just put `text` there itself.
std::unique_ptr<SystemClipboard> Written(const QString& text)
{
    // Create can give null, which is passed on, so callers assert the result before they use it.
    auto clipboard = SystemClipboard::Create();
    if (clipboard) {
        ClipboardWrite write;
        write.Text = text;
        clipboard->Write(write);
        RunPendingEvents();
    }
    return clipboard;
}

// The system clipboard takes ownership of `data`, so callers pass a fresh object and never delete
// it.
void Put(QMimeData* data)
{
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    RunPendingEvents();
}

} // namespace

#ifndef _WIN32
TEST(SystemClipboard, ReadsTextOfferedOnlyAsTheOldStringAsLatin1)
{
    const auto clipboard = SystemClipboard::Create();
    ASSERT_TRUE(clipboard);
    // The bytes E9 and E8 are Latin-1 for the two accented letters and are not valid UTF-8 here,
    // so decoding them the wrong way would show in the text.
    Testing::ClipboardOwnerStandIn owner("caf\xe9 cr\xe8me", "STRING");
    auto read = std::async(std::launch::async, [&] { return clipboard->Read(ReadEverything()); });
    ASSERT_TRUE(owner.AnswerUntilTheTextWasTaken());
    const ClipboardReading reading = read.get();
    EXPECT_EQ(reading.Formats, QStringList{"STRING"});
    EXPECT_EQ(reading.Text, QString::fromUtf8("caf\u00e9 cr\u00e8me"));
}
#endif

TEST(SystemClipboard, ReadsTextFilesAndImagesOfOneCopy)
{
    const auto clipboard = SystemClipboard::Create();
    ASSERT_TRUE(clipboard);
    // Taken before the copy, since a number read afterwards might already count it and the wait
    // below would then never end well.
    const std::uint32_t before = clipboard->SequenceNumber();

    auto* text = new QMimeData();
    text->setText(QString::fromUtf8("caf\u00e9 au lait"));
    Put(text);
    EXPECT_TRUE(WaitUntil([&] { return clipboard->SequenceNumber() != before; }));
    const ClipboardReading reading = ReadWhileServing(*clipboard, ReadEverything());
    EXPECT_EQ(reading.Text, QString::fromUtf8("caf\u00e9 au lait"));
    EXPECT_TRUE(reading.RuleNames.contains("CF_UNICODETEXT")) << reading.Formats.join(", ").toStdString();
    EXPECT_FALSE(reading.Png);
    // The owner is this program, which is never named: the source is the program in front, if another.
    EXPECT_NE(ClipboardText::FileNameOf(reading.Source.ExecutablePath.value_or("")),
              QFileInfo(QCoreApplication::applicationFilePath()).fileName());

    TempFolder folder;
    const QString file = folder.Write("a b.txt", "x");
    auto* files = new QMimeData();
    files->setUrls({QUrl::fromLocalFile(file)});
    Put(files);
    EXPECT_EQ(ReadWhileServing(*clipboard, ReadEverything()).FilePaths,
              QStringList{QDir::toNativeSeparators(file)});

    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    auto* picture = new QMimeData();
    picture->setImageData(image);
    Put(picture);
    const ClipboardReading withImage = ReadWhileServing(*clipboard, ReadEverything());
    ASSERT_TRUE(withImage.Png);
    const QImage decoded = QImage::fromData(*withImage.Png, "PNG");
    EXPECT_EQ(decoded.size(), QSize(40, 30));
    // PNG is lossless, so a pixel of the plain fill can be compared exactly.
    EXPECT_EQ(decoded.pixelColor(5, 5), QColor(10, 200, 30));
}

TEST(SystemClipboard, MarksItsOwnCopiesAndReadsNoMoreOfSkippedOnes)
{
    const auto clipboard = Written("copied back");
    ASSERT_TRUE(clipboard);
    ClipboardReadRules rules = ReadEverything();
    // The history's rules skip a copy that carries the marker.
    rules.Skip = [](const ClipboardReading& reading) {
        return reading.Formats.contains(ClipboardPrivacy::OwnMarkerFormat);
    };
    const ClipboardReading reading = ReadWhileServing(*clipboard, rules);
    EXPECT_TRUE(reading.Formats.contains(ClipboardPrivacy::OwnMarkerFormat))
        << reading.Formats.join(", ").toStdString();
    EXPECT_TRUE(reading.Skipped);
    // The copy does hold text. Its absence shows that Skip is asked once the formats are known,
    // and that a skipped reading comes back without the text.
    EXPECT_FALSE(reading.Text);
}

#ifdef _WIN32
TEST(SystemClipboard, AWriteThatDoesNotReachTheClipboardFails)
{
    const auto clipboard = SystemClipboard::Create();
    ASSERT_TRUE(clipboard);
    // Another program holds the clipboard open for the whole write.
    std::promise<void> opened;
    // Two promises keep the order: the write starts after the holder has tried to open the
    // clipboard, and the holder closes it only after the write has failed.
    std::promise<void> done;
    std::thread holder([&] {
        const bool open = OpenClipboard(nullptr);
        opened.set_value();
        done.get_future().wait();
        if (open)
            CloseClipboard();
    });
    opened.get_future().wait();
    ClipboardWrite write;
    write.Text = "never there";
    EXPECT_THROW(clipboard->Write(write), ClipboardReadError);
    // Has to come before join(), or the holder would wait for ever.
    done.set_value();
    holder.join();
}
#endif

TEST(SystemClipboard, AStoredPictureOfAnyKindIsOfferedAsPng)
{
    TempFolder folder;
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    for (const char* format : {"PNG", "JPG", "BMP"}) {
        const QString path = folder.Path(QString("shot.") + format);
        ASSERT_TRUE(red.save(path, format));
        const ClipboardWrite write = ClipboardWrite::Picture(path);
        ASSERT_TRUE(write.Png) << format;
        // These eight bytes open every PNG file, so a JPG or BMP passed on unconverted would fail
        // here.
        EXPECT_TRUE(write.Png->startsWith("\x89PNG\r\n\x1a\n")) << format;
        EXPECT_EQ(QImage::fromData(*write.Png, "PNG").size(), QSize(40, 30)) << format;
        EXPECT_EQ(write.Image.size(), QSize(40, 30)) << format;
    }
    // The name ends in .png but the content decides: what cannot be decoded throws instead of
    // giving an empty write.
    EXPECT_THROW(ClipboardWrite::Picture(folder.Write("note.png", "not a picture")), ClipboardReadError);
}

TEST(SystemClipboard, KnowsItsOwnTextUntilAnotherProgramCopiesWithoutAskingIt)
{
    const auto clipboard = Written("make it so");
    ASSERT_TRUE(clipboard);
    EXPECT_EQ(clipboard->OwnText(), "make it so");
    {
        // Another program copies.
#ifdef _WIN32
        std::thread([] {
            // Emptying the clipboard takes it from its owner without putting anything there, and
            // that alone must end the claim to the text.
            if (OpenClipboard(nullptr)) {
                EmptyClipboard();
                CloseClipboard();
            }
        }).join();
#else
        // Lives to the end of this block, so it is still there while the wait below runs.
        Testing::ClipboardOwnerStandIn other("elsewhere");
#endif
        EXPECT_TRUE(WaitUntil([&] { return !clipboard->OwnText(); }));
    }

    // Paths alone make the clipboard this program's again, yet the earlier text must not come back
    // with it.
    ClipboardWrite files;
    files.Paths = {QDir::tempPath()};
    clipboard->Write(files);
    RunPendingEvents();
    EXPECT_FALSE(clipboard->OwnText()) << "that write held no text";
}
