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

#include <cstring>
#include <future>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <xcb/xcb.h>
#endif

using namespace VorleQuib;

namespace {

/// Reads on a thread of its own while this one answers for the clipboard it owns, as the program does.
ClipboardReading ReadWhileServing(SystemClipboard& clipboard, const ClipboardReadRules& rules)
{
    auto reading = std::async(std::launch::async, [&] { return clipboard.Read(rules); });
    EXPECT_TRUE(WaitUntil([&] { return reading.wait_for(0s) == std::future_status::ready; }));
    return reading.get();
}

ClipboardReadRules ReadEverything()
{
    return {[](const ClipboardReading&) { return false; }, [](const ClipboardReading&, bool) { return true; }};
}

void Put(QMimeData* data)
{
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    RunPendingEvents();
}

/// Another program takes the clipboard, as a copy there does.
void TakeFromElsewhere()
{
#ifdef _WIN32
    std::thread([] {
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
    }).join();
#else
    // The owner stays while its connection lives, to the end of the test program.
    static xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    const xcb_window_t window = xcb_generate_id(other);
    xcb_create_window(other, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(other, xcb_intern_atom(other, 0, 9, "CLIPBOARD"), nullptr);
    ASSERT_TRUE(atom);
    xcb_set_selection_owner(other, window, atom->atom, XCB_CURRENT_TIME);
    free(atom);
    xcb_flush(other);
#endif
}

#ifndef _WIN32
/// Another program whose copy is offered only as the old STRING, in Latin-1; it answers on a thread of its own.
class Latin1Owner {
public:
    explicit Latin1Owner(QByteArray bytes)
        : bytes_(std::move(bytes)), connection_(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = Atom("CLIPBOARD");
        targets_ = Atom("TARGETS");
        xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        server_ = std::thread([this] { Serve(); });
    }
    ~Latin1Owner()
    {
        // A message to its own window wakes the thread, which then ends.
        xcb_client_message_event_t stop{};
        stop.response_type = XCB_CLIENT_MESSAGE;
        stop.format = 32;
        stop.window = window_;
        xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&stop));
        xcb_flush(connection_);
        server_.join();
        xcb_disconnect(connection_);
    }

private:
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
        free(reply);
        return atom;
    }

    void Serve()
    {
        while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_SELECTION_REQUEST)
                Answer(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
            free(event);
            if (type == XCB_CLIENT_MESSAGE)
                return;
        }
    }

    void Answer(const xcb_selection_request_event_t& request)
    {
        xcb_atom_t property = request.property ? request.property : request.target;
        if (request.target == targets_) {
            const xcb_atom_t offered[] = {targets_, XCB_ATOM_STRING};
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM,
                                32, 2, offered);
        } else if (request.target == XCB_ATOM_STRING) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                XCB_ATOM_STRING, 8, std::uint32_t(bytes_.size()), bytes_.constData());
        } else {
            property = XCB_NONE;
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(connection_);
    }

    QByteArray bytes_;
    xcb_connection_t* connection_;
    xcb_window_t window_ = XCB_NONE;
    xcb_atom_t clipboard_ = XCB_NONE;
    xcb_atom_t targets_ = XCB_NONE;
    std::thread server_;
};
#endif

} // namespace

#ifndef _WIN32
TEST(SystemClipboard, ReadsTextOfferedOnlyAsTheOldStringAsLatin1)
{
    const auto clipboard = SystemClipboard::Create();
    ASSERT_TRUE(clipboard);
    const Latin1Owner owner("caf\xe9 cr\xe8me");
    const ClipboardReading reading = clipboard->Read(ReadEverything());
    EXPECT_EQ(reading.Formats, QStringList{"STRING"});
    EXPECT_EQ(reading.Text, QString::fromUtf8("caf\u00e9 cr\u00e8me"));
}
#endif

TEST(SystemClipboard, ReadsTextFilesAndImagesOfOneCopy)
{
    const auto clipboard = SystemClipboard::Create();
    ASSERT_TRUE(clipboard);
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
    EXPECT_EQ(decoded.pixelColor(5, 5), QColor(10, 200, 30));
}

TEST(SystemClipboard, MarksItsOwnCopiesAndReadsNoMoreOfSkippedOnes)
{
    const auto clipboard = SystemClipboard::Create();
    ASSERT_TRUE(clipboard);
    ClipboardWrite write;
    write.Text = "copied back";
    clipboard->Write(write);
    RunPendingEvents();
    ClipboardReadRules rules = ReadEverything();
    rules.Skip = [](const ClipboardReading& reading) {
        return ClipboardPrivacy::ShouldSkip(reading.Formats, reading.HistoryFlag, reading.Source.ExecutablePath,
                                            ClipboardSettings{}, SystemClipboard::IgnoresExeSuffix());
    };
    const ClipboardReading reading = ReadWhileServing(*clipboard, rules);
    EXPECT_TRUE(reading.Formats.contains(ClipboardPrivacy::OwnMarkerFormat))
        << reading.Formats.join(", ").toStdString();
    EXPECT_TRUE(reading.Skipped);
    EXPECT_FALSE(reading.Text);
}

#ifdef _WIN32
TEST(SystemClipboard, AWriteThatDoesNotReachTheClipboardFails)
{
    const auto clipboard = SystemClipboard::Create();
    ASSERT_TRUE(clipboard);
    // Another program holds the clipboard open for the whole write.
    std::promise<void> opened;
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
        EXPECT_TRUE(write.Png->startsWith("\x89PNG\r\n\x1a\n")) << format;
        EXPECT_EQ(QImage::fromData(*write.Png, "PNG").size(), QSize(40, 30)) << format;
        EXPECT_EQ(write.Image.size(), QSize(40, 30)) << format;
    }
    EXPECT_THROW(ClipboardWrite::Picture(folder.Write("note.png", "not a picture")), ClipboardReadError);
}

TEST(SystemClipboard, KnowsItsOwnTextUntilAnotherProgramCopiesWithoutAskingIt)
{
    const auto clipboard = SystemClipboard::Create();
    ASSERT_TRUE(clipboard);
    ClipboardWrite write;
    write.Text = "make it so";
    clipboard->Write(write);
    RunPendingEvents();
    EXPECT_EQ(clipboard->OwnText(), "make it so");
    TakeFromElsewhere();
    EXPECT_TRUE(WaitUntil([&] { return !clipboard->OwnText(); }));

    ClipboardWrite files;
    files.Paths = {QDir::tempPath()};
    clipboard->Write(files);
    RunPendingEvents();
    EXPECT_FALSE(clipboard->OwnText()) << "that write held no text";
}
