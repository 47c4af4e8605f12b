/*
 * Watches and reads the X11 CLIPBOARD selection, and writes it through Qt. Two connections are in
 * play: the shared one, whose XFixes events raise the sequence number, and a private one that each
 * Read opens in a SelectionReader, so that its waiting takes no events from the shared one. Read
 * asks for the list of targets first, then settles source and history flag, lets the Skip rule
 * decide, and only then fetches files, text or image. Each fetch goes through Convert, which
 * throws when the owner stays silent for AnswerTime.
 */
#include "VorleQuib.Platform/Clipboard/SystemClipboard.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/X11/Connection.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <xcb/xfixes.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace VorleQuib {
namespace {

/// How long the owner may take to answer one request, or between two pieces of a large copy.
constexpr auto AnswerTime = std::chrono::milliseconds(1500);

/// A connection of the reading thread's own, with a window that receives the converted data.
class SelectionReader {
public:
    // The window is never mapped; it only gives the owner a place to put its answer. Property
    // changes are selected at creation because the pieces of a large copy are announced by those
    // events alone. The atoms come last, as Atom needs the working connection.
    SelectionReader()
    {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            throw ClipboardReadError("no connection to the X server");
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        clipboard_ = Atom("CLIPBOARD");
        property_ = Atom("VORLEQUIB_CLIPBOARD");
        incr_ = Atom("INCR");
    }

    ~SelectionReader() { xcb_disconnect(connection_); }

    xcb_atom_t Atom(const char* name)
    {
        // The 0 creates the atom if the server does not know it yet, so XCB_ATOM_NONE comes back
        // only when the request itself fails.
        const auto reply = X11::TakeReply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QString AtomName(xcb_atom_t atom)
    {
        const auto reply =
            X11::TakeReply(xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
        if (!reply)
            return {};
        return QString::fromUtf8(xcb_get_atom_name_name(reply.get()),
                                 xcb_get_atom_name_name_length(reply.get()));
    }

    xcb_window_t Owner()
    {
        const auto reply = X11::TakeReply(xcb_get_selection_owner_reply(
            connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
        return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    }

    /// The data of one target, or nothing when the owner refused it.
    std::optional<QByteArray> Convert(xcb_atom_t target)
    {
        // Clears what an earlier conversion may have left, so that it cannot be taken for this
        // answer. The event this causes has the deleted state, which the wait for pieces ignores.
        xcb_delete_property(connection_, window_, property_);
        xcb_convert_selection(connection_, window_, clipboard_, target, property_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        // The top bit of the type marks events sent by another client, as the owner's answer is:
        // 31 arrives as 159, and masking with 0x7f gives 31 again.
        const auto notify = WaitFor([&](const xcb_generic_event_t& event) {
            return (event.response_type & 0x7f) == XCB_SELECTION_NOTIFY;
        });
        const auto& selection = reinterpret_cast<const xcb_selection_notify_event_t&>(*notify);
        if (selection.property == XCB_ATOM_NONE)
            return std::nullopt;
        auto [type, bytes] = TakeProperty();
        // With the type INCR the property holds no data, only the notice that pieces will follow.
        // TakeProperty has deleted it by now, which is the owner's signal to begin.
        if (type != incr_)
            return bytes;
        // A large copy comes in pieces, each announced by a new value of the property.
        QByteArray whole;
        for (;;) {
            // Each piece gets a fresh AnswerTime, so a slow but steady owner is not cut off: 20
            // pieces may take up to 30 seconds in all.
            WaitFor([&](const xcb_generic_event_t& event) {
                if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
                return property.atom == property_ && property.state == XCB_PROPERTY_NEW_VALUE;
            });
            auto [pieceType, piece] = TakeProperty();
            // A piece of zero length is how the owner marks the end of the transfer.
            if (piece.isEmpty())
                return whole;
            whole += piece;
        }
    }

    xcb_connection_t* Native() const { return connection_; }
    xcb_window_t Root() const { return screen_->root; }

private:
    // Reads the property and deletes it in one request; under INCR the deletion also asks the
    // owner for the next piece. The length counts units of 4 bytes, so 0x1fffffff allows just
    // under 2 GiB, and the value comes whole, which the server requires before it deletes.
    std::pair<xcb_atom_t, QByteArray> TakeProperty()
    {
        const auto reply = X11::TakeReply(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x1fffffff),
            nullptr));
        if (!reply)
            throw ClipboardReadError("the copied data could not be read");
        xcb_flush(connection_);
        const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
        return {reply->type, QByteArray(data, xcb_get_property_value_length(reply.get()))};
    }

    // Returns the first event that matches and frees the others unseen, so callers must wait for
    // events in the order they arrive. The deadline is fixed at entry: unrelated events do not
    // extend it. Throws on timeout or a broken connection, hence the result is never null.
    template <class Match>
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> WaitFor(Match&& match)
    {
        auto deadline = std::chrono::steady_clock::now() + AnswerTime;
        for (;;) {
            // The queue is emptied before poll, because events that came in along with an earlier
            // reply already sit in xcb's memory and would not wake the descriptor.
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
                if (match(*event))
                    return owned;
            }
            if (xcb_connection_has_error(connection_))
                throw ClipboardReadError("the connection to the X server broke");
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left <= std::chrono::steady_clock::duration::zero())
                throw ClipboardReadError("the program that owns the clipboard did not answer in time");
            pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
            // The cast rounds down, so with 0.4 ms left it gives 0 and the loop would spin; the
            // added 1 makes poll really wait.
            poll(&descriptor, 1, int(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1);
        }
    }

    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = 0, property_ = 0, incr_ = 0;
};

// The first 32-bit value of a CARDINAL property. A missing property or one of another type comes
// back with no value, which the length check catches before the pointer is read.
std::optional<std::uint32_t> CardinalOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    const auto reply = X11::TakeReply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

/// The process of a window: its own _NET_WM_PID, or that of a listed top-level window of the same client.
std::optional<std::uint32_t> ProcessOf(SelectionReader& reader, xcb_window_t window)
{
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    xcb_connection_t* connection = reader.Native();
    const xcb_atom_t pidAtom = reader.Atom("_NET_WM_PID");
    if (const auto pid = CardinalOf(connection, window, pidAtom))
        return pid;
    // The mask covers the bits a client chooses itself; the rest identify the client. With mask
    // 0x1fffff, windows 0x3a00007 and 0x3a00001 both reduce to 0x3a00000 and so belong to one
    // client. This matters because selections are often owned by a hidden helper window without a
    // process id.
    const std::uint32_t mask = xcb_get_setup(connection)->resource_id_mask;
    const auto reply = X11::TakeReply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, reader.Root(), reader.Atom("_NET_CLIENT_LIST"),
                                                XCB_ATOM_WINDOW, 0, 4096),
                               nullptr));
    if (!reply)
        return std::nullopt;
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if ((windows[i] & ~mask) == (window & ~mask))
            if (const auto pid = CardinalOf(connection, windows[i], pidAtom))
                return pid;
    }
    return std::nullopt;
}

ClipboardSource SourceOf(std::optional<std::uint32_t> pid)
{
    // This program's own windows give an empty source, as does an unknown process.
    if (!pid || *pid == 0 || *pid == std::uint32_t(getpid()))
        return {};
    const QString proc = QStringLiteral("/proc/%1/").arg(*pid);
    ClipboardProcess process{QFileInfo(proc + QStringLiteral("exe")).symLinkTarget(), {}};
    // The executable of another user's program stays hidden, but its command line and name can be read, so the
    // ignore list still applies to it.
    if (process.ImagePath.isEmpty()) {
        // The arguments are separated by zero bytes, and only the first is used: "/usr/bin/foo",
        // 0, "--bar" gives "foo".
        QFile cmdline(proc + QStringLiteral("cmdline"));
        if (cmdline.open(QIODevice::ReadOnly))
            process.ProcessName =
                QFileInfo(QString::fromLocal8Bit(cmdline.read(4096).split('\0').value(0))).fileName();
        // Only a fallback: the kernel cuts this name to 15 characters. It ends with a newline,
        // which trimmed removes.
        QFile comm(proc + QStringLiteral("comm"));
        if (process.ProcessName.isEmpty() && comm.open(QIODevice::ReadOnly))
            process.ProcessName = QString::fromLocal8Bit(comm.readAll()).trimmed();
    }
    return ClipboardText::SourceOfProcess(process);
}

// Tries the selection's owner first. If that yields no executable, the active window stands in for
// it, on the assumption that a copy is made in the window being used.
ClipboardSource SourceApp(SelectionReader& reader, xcb_window_t owner)
{
    ClipboardSource source = SourceOf(ProcessOf(reader, owner));
    if (source.ExecutablePath)
        return source;
    const auto active = X11::TakeReply(
        xcb_get_property_reply(reader.Native(),
                               xcb_get_property(reader.Native(), 0, reader.Root(),
                                                reader.Atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1),
                               nullptr));
    if (!active || xcb_get_property_value_length(active.get()) < 4)
        return {};
    return SourceOf(ProcessOf(reader, *static_cast<const xcb_window_t*>(xcb_get_property_value(active.get()))));
}

QStringList FilePathsOf(const QByteArray& uriList)
{
    QStringList paths;
    for (const QByteArray& line : uriList.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(trimmed);
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.push_back(url.toLocalFile());
    }
    return paths;
}

class SystemClipboardLinux : public SystemClipboard {
public:
    // Asks for an event on a new owner and also when the owner's window or client goes away, so
    // the number moves when the clipboard is emptied too. Throws without XFixes, which Create
    // turns into null.
    explicit SystemClipboardLinux(X11::Connection& connection) : connection_(connection)
    {
        const X11::ExtensionInfo* xfixes = connection.Query(X11::Extension::XFixes);
        if (!xfixes)
            throw ClipboardReadError("the X server has no XFixes");
        const std::uint8_t notify = xfixes->FirstEvent + XCB_XFIXES_SELECTION_NOTIFY;
        xcb_xfixes_select_selection_input(connection.Native(), connection.Root(), connection.Atom("CLIPBOARD"),
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        connection.Flush();
        connection.Listen(*this, [this, notify](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7f) == notify)
                ++sequence_;
        });
    }

    std::uint32_t SequenceNumber() override
    {
        // The listener raises the counter, so waiting events have to be handed out before it is
        // read.
        connection_.Dispatch();
        return sequence_;
    }

    ClipboardReading Read(const ClipboardReadRules& rules) override
    {
        SelectionReader reader;
        ClipboardReading reading;
        const xcb_window_t owner = reader.Owner();
        // Nobody owns the selection: an empty clipboard is an empty reading, not an error.
        if (owner == XCB_WINDOW_NONE)
            return reading;
        const auto targets = reader.Convert(reader.Atom("TARGETS"));
        if (!targets)
            throw ClipboardReadError("the clipboard's owner lists no formats");
        // Maps the names to atoms for the lookups below; for a name listed twice the first atom
        // stays.
        std::map<QString, xcb_atom_t> atoms;
        const auto* list = reinterpret_cast<const xcb_atom_t*>(targets->constData());
        for (qsizetype i = 0; i < targets->size() / qsizetype(sizeof(xcb_atom_t)); ++i) {
            const QString name = reader.AtomName(list[i]);
            // These targets belong to the selection protocol and carry no content, so the rules
            // never see them.
            if (name.isEmpty() || name == u"TARGETS" || name == u"MULTIPLE" || name == u"TIMESTAMP" ||
                name == u"SAVE_TARGETS")
                continue;
            reading.Formats.push_back(name);
            reading.RuleNames.push_back(SystemClipboard::RuleNameOfTarget(name));
            atoms.emplace(name, list[i]);
        }
        // Source and flag must be filled in before Skip is asked, since it judges by them.
        reading.Source = SourceApp(reader, owner);
        const auto flagTarget = atoms.find(ClipboardPrivacy::HistoryFlagFormat);
        if (flagTarget != atoms.end()) {
            const auto flag = reader.Convert(flagTarget->second);
            // Set before the value is checked, so an offered but unreadable flag counts as 0 and
            // not as absent.
            reading.HistoryFlag = 0;
            if (flag && flag->size() >= 4)
                std::memcpy(&*reading.HistoryFlag, flag->constData(), 4);
            else
                Log::Info("clipboard: could not read {0}: no data", ClipboardPrivacy::HistoryFlagFormat);
        }
        if (rules.Skip && rules.Skip(reading)) {
            reading.Skipped = true;
            return reading;
        }
        // Returns the first name on offer, so the order of each list below is an order of
        // preference.
        const auto first = [&](std::initializer_list<const char*> names) -> std::optional<xcb_atom_t> {
            for (const char* name : names)
                if (const auto found = atoms.find(QString::fromLatin1(name)); found != atoms.end())
                    return found->second;
            return std::nullopt;
        };
        // Files win over text and image. A list without any local file, such as one of web links,
        // leaves the paths empty and the read goes on to the text.
        if (const auto uris =
                rules.ReadsFiles ? first({"text/uri-list", "x-special/gnome-copied-files"}) : std::nullopt) {
            if (const auto data = reader.Convert(*uris))
                reading.FilePaths = FilePathsOf(*data);
            if (!reading.FilePaths.isEmpty())
                return reading;
        }
        if (const auto text = first({"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING"})) {
            // What is offered only as the old STRING is Latin-1.
            const auto latin1 = atoms.find(QStringLiteral("STRING"));
            // The atoms are compared because "STRING" may be offered along with a better target;
            // Latin-1 applies only when it was the one chosen.
            if (const auto data = reader.Convert(*text))
                reading.Text = latin1 != atoms.end() && latin1->second == *text ? QString::fromLatin1(*data)
                                                                                : QString::fromUtf8(*data);
        }
        const bool textRead = reading.Text && !reading.Text->isEmpty();
        if (rules.WantsImage && rules.WantsImage(reading, textRead)) {
            // A type that is missing or refused passes the turn to the next one. The first that
            // delivers data ends the search, even if it does not decode; Png then stays unset.
            for (const char* type : {"image/png", "image/bmp", "image/jpeg", "image/gif", "image/tiff"}) {
                const auto target = first({type});
                if (!target)
                    continue;
                const auto data = reader.Convert(*target);
                if (!data)
                    continue;
                reading.Png = PngOf(QImage::fromData(*data));
                if (!reading.Png)
                    Log::Info("clipboard: image could not be decoded: {0} did not decode",
                              QString::fromLatin1(type));
                break;
            }
        }
        return reading;
    }

    std::optional<std::uint32_t> Write(const ClipboardWrite& content) override
    {
        std::unique_ptr<QMimeData> mime = MimeDataOf(content);
        if (!content.Paths.isEmpty()) {
            // What the desktops' file managers paste from.
            QByteArray copied = "copy";
            // Gives "copy" and one encoded URL per line, without a newline at the end.
            for (const QString& path : content.Paths)
                copied += '\n' + QUrl::fromLocalFile(path).toEncoded();
            mime->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
        }
        // The clipboard takes ownership of the mime data, hence the release.
        QGuiApplication::clipboard()->setMimeData(mime.release(), QClipboard::Clipboard);
        // Replaced on each write, also by none, so that OwnText cannot return the text of an
        // earlier copy.
        written_ = content.Text;
        // The server tells of the new owner on a later turn; the marker keeps the copy out of the history.
        return std::nullopt;
    }

    std::optional<QString> OwnText() override
    {
        // Qt learns of a new owner from the server without asking it, and drops its own copy then.
        if (!QGuiApplication::clipboard()->ownsClipboard())
            return std::nullopt;
        return written_;
    }

private:
    X11::Connection& connection_;
    std::uint32_t sequence_ = 0;
    std::optional<QString> written_;
};

} // namespace

// A missing display or a failed setup is logged and returned as null, so callers must check the
// result. Only ClipboardReadError is caught; other exceptions pass through.
std::unique_ptr<SystemClipboard> SystemClipboard::Create()
{
    X11::Connection* connection = X11::Connection::Get();
    if (!connection) {
        Log::Info("clipboard: there is no display whose clipboard could be watched");
        return nullptr;
    }
    try {
        return std::make_unique<SystemClipboardLinux>(*connection);
    } catch (const ClipboardReadError& error) {
        Log::Info("clipboard: the clipboard cannot be watched: {0}", error.what());
        return nullptr;
    }
}

bool SystemClipboard::IgnoresExeSuffix()
{
    // Executables on Linux normally lack the ending, so the list must match them without it.
    return true;
}

} // namespace VorleQuib
