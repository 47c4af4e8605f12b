/*
 * Runs the real bridge inside a test process, with a scripted chat client behind it and in-memory
 * streams around it. A test fills the script fields, optionally links a device, and then starts
 * the run on its own thread. Commands go in through a queue, and output comes back as raw text and
 * parsed JSON lines. The bridge owns only a thin forwarding client, so the scripted one and its
 * records can be inspected after the run. One mutex and condition variable guard the client's
 * records, and another pair guards the streams, the stop function and the exit code.
 */
#pragma once

#include "chat-bridge/Bridge.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace VorleQuib::ChatBridge::Testing {

/// A chat client that answers as a test tells it and remembers what it was asked.
class ScriptedChatClient : public ChatClient {
public:
    // At is taken before the scripted delay, so it tells when the bridge began the send and not
    // when it completed.
    struct Sent {
        std::string Chat;
        Json Message;
        Clock::time_point At;
    };
    struct Marked {
        std::string Chat;
        std::vector<std::string> Ids;
        std::string Sender;
    };

    // What the test sets before the run.
    ChatDone ConnectResult;
    ChatDone QrResult;
    // Handed out front to back and removed as they are read. An empty queue reads as the end of
    // the channel.
    std::deque<QrItem> QrItems;
    // An empty ChatDone means success. Send records a message only in that case.
    ChatDone SendResult;
    // Keyed by the "url" of the message part. An address without an entry fails the download.
    std::map<std::string, ChatOutcome<QByteArray>> Downloads;
    // Keyed by the text form of the Jid. A missing entry means that there is no picture, which is
    // a success and not a failure.
    std::map<std::string, ChatOutcome<std::optional<ProfilePicture>>> Pictures;
    std::map<std::string, std::string> Subjects;
    // Zero by default, so sends return at once unless a test slows them down.
    Clock::duration SendTakes{};
    /// Where a successful linking keeps the new device, as the library does; set by the run.
    SessionStore* Store = nullptr;

    // What the run asked for.
    std::vector<Sent> SentMessages() { return Locked(sent_); }
    std::vector<Marked> MarkedRead() { return Locked(marked_); }
    std::vector<QByteArray> Uploads() { return Locked(uploads_); }
    std::vector<qint64> DownloadLimits() { return Locked(downloadLimits_); }
    int PictureQueries() { return Locked(pictureQueries_); }
    int SubjectQueries() { return Locked(subjectQueries_); }
    bool LoggedOut() { return Locked(loggedOut_); }
    bool Connected() { return Locked(connected_); }

    /// Raises an event as the library would, on a thread of its own.
    void Raise(const ChatEvent& event)
    {
        std::function<void(const ChatEvent&)> handler;
        {
            std::unique_lock guard(lock_);
            // There is no time limit here, so an event raised before the bridge has set its
            // handler is held until it does.
            changed_.wait(guard, [&] { return bool(handler_); });
            handler = handler_;
        }
        // The handler runs without lock_, because it may call back into this client, whose methods
        // take that same non-recursive mutex. The join means that the handler has returned by the
        // time Raise does.
        std::thread([handler, event] { handler(event); }).join();
    }

    void SetEventHandler(std::function<void(const ChatEvent&)> handler) override
    {
        std::lock_guard guard(lock_);
        handler_ = std::move(handler);
        changed_.notify_all();
    }
    ChatDone Connect() override
    {
        std::lock_guard guard(lock_);
        // Set even when ConnectResult holds a failure, so Connected() tells that a connection was
        // tried. Disconnect() leaves it set and raises a flag of its own.
        connected_ = true;
        return ConnectResult;
    }
    void Disconnect() override
    {
        std::lock_guard guard(lock_);
        disconnected_ = true;
    }
    bool Disconnected()
    {
        std::lock_guard guard(lock_);
        return disconnected_;
    }
    ChatDone Logout(Deadline) override
    {
        std::lock_guard guard(lock_);
        loggedOut_ = true;
        return std::nullopt;
    }
    ChatDone OpenQrChannel() override { return QrResult; }
    std::optional<QrItem> NextQrItem() override
    {
        std::lock_guard guard(lock_);
        if (QrItems.empty())
            return std::nullopt;
        QrItem item = QrItems.front();
        QrItems.pop_front();
        // The device is stored before the item is returned, so it is already there when the bridge
        // sees "success". Without a Store the item is handed out all the same.
        if (item.Event == "success" && Store)
            Store->SetDevice("{}", "15551234567:9@s.whatsapp.net", "Ana");
        return item;
    }
    ChatOutcome<UploadedMedia> Upload(const QByteArray& bytes, MediaKind, Deadline) override
    {
        std::lock_guard guard(lock_);
        uploads_.push_back(bytes);
        // Each upload gets the same addresses and keys. Only the size follows the bytes.
        return UploadedMedia{"https://media.invalid/1", "/direct/1", "a2V5", "ZW5j", "cGxhaW4=", bytes.size()};
    }
    ChatDone Send(const Jid& chat, const Json& message, Deadline) override
    {
        const auto started = Clock::now();
        // The sleep comes before the lock is taken, so other calls and the test's own queries go
        // on during a slow send.
        std::this_thread::sleep_for(SendTakes);
        std::lock_guard guard(lock_);
        if (!SendResult)
            sent_.push_back({chat.ToString(), message, started});
        return SendResult;
    }
    ChatDone MarkRead(const Jid& chat, const std::vector<std::string>& ids, const std::optional<Jid>& sender,
                      std::int64_t, Deadline) override
    {
        std::lock_guard guard(lock_);
        // An absent sender is recorded as an empty string.
        marked_.push_back({chat.ToString(), ids, sender ? sender->ToString() : ""});
        changed_.notify_all();
        return std::nullopt;
    }
    ChatOutcome<QByteArray> Download(const Json& part, std::string_view, qint64 maxBytes, Deadline) override
    {
        std::lock_guard guard(lock_);
        // Recorded before the lookup, so a download that fails still shows which limit the bridge
        // asked for.
        downloadLimits_.push_back(maxBytes);
        const auto found = Downloads.find(std::string(part["url"].AsString().value_or("")));
        if (found == Downloads.end())
            return ChatFailure{"download failed"};
        // A size equal to the limit passes: with maxBytes 10, ten bytes are returned and eleven
        // are refused. A scripted failure holds no bytes, skips this check and is returned as it
        // is.
        if (const auto* bytes = std::get_if<QByteArray>(&found->second); bytes && bytes->size() > maxBytes)
            return ChatFailure{"download is larger than allowed"};
        return found->second;
    }
    ChatOutcome<std::optional<ProfilePicture>> Picture(const Jid& jid, Deadline) override
    {
        std::lock_guard guard(lock_);
        ++pictureQueries_;
        const auto found = Pictures.find(jid.ToString());
        // The type is spelled out so that nullopt becomes a successful outcome holding no picture,
        // and both branches of the conditional have one type.
        return found == Pictures.end() ? ChatOutcome<std::optional<ProfilePicture>>(std::nullopt)
                                       : found->second;
    }
    ChatOutcome<std::string> GroupSubject(const Jid& group, Deadline) override
    {
        std::lock_guard guard(lock_);
        ++subjectQueries_;
        const auto found = Subjects.find(group.ToString());
        if (found == Subjects.end())
            return ChatFailure{"item-not-found"};
        return found->second;
    }

    /// Waits until `count` receipts were sent.
    bool WaitForReceipts(std::size_t count)
    {
        // Counts calls to MarkRead and not message ids: one receipt for three ids counts as one.
        // Gives false after 20 seconds.
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, std::chrono::seconds(20), [&] { return marked_.size() >= count; });
    }

private:
    // Copies the value while the lock is held, so a test gets a snapshot that later calls from the
    // bridge's threads can't change.
    template <class T>
    T Locked(const T& value)
    {
        std::lock_guard guard(lock_);
        return value;
    }

    // Guards the fields below. QrResult and SendTakes are read without it, so they have to be set
    // before the run starts.
    std::mutex lock_;
    std::condition_variable changed_;
    std::function<void(const ChatEvent&)> handler_;
    bool connected_ = false;
    bool loggedOut_ = false;
    bool disconnected_ = false;
    std::vector<Sent> sent_;
    std::vector<Marked> marked_;
    std::vector<QByteArray> uploads_;
    std::vector<qint64> downloadLimits_;
    int pictureQueries_ = 0;
    int subjectQueries_ = 0;
};

/// One run of the bridge on a thread of its own, with its standard streams in memory. The streams outlive the
/// run: the bridge's command reader may still be waiting on them when it ends.
class BridgeRun {
public:
    // Pass a client to script it beforehand or to keep its records across several runs. Without
    // one the run makes its own.
    explicit BridgeRun(std::vector<std::string> flags = {},
                       std::shared_ptr<ScriptedChatClient> client = nullptr)
        : arguments_(std::move(flags)), client_(client ? client : std::make_shared<ScriptedChatClient>())
    {
    }
    ~BridgeRun()
    {
        // Ends the command input before waiting, because a reader blocked in NextLine has no time
        // limit. The join also keeps the temporary store folder in place until the run is over.
        CloseInput();
        if (runner_.joinable())
            runner_.join();
    }

    QString Store() const { return store_.path(); }
    ScriptedChatClient& Client() { return *client_; }

    /// A device linked as +15551234567, "Ana".
    void Link()
    {
        // The same folder is passed to the bridge as --store, so this has to come before Start()
        // for the run to find the device.
        auto store = SessionStore::Open(store_.filePath("session.db"));
        store->SetDevice("{}", "15551234567:7@s.whatsapp.net", "Ana");
    }

    // Call it once per object: assigning to a std::thread that is still joinable terminates the
    // process.
    void Start()
    {
        std::vector<std::string> arguments{"--store", store_.path().toStdString()};
        arguments.insert(arguments.end(), arguments_.begin(), arguments_.end());
        // The shared pointers are captured by value, so every stream callback keeps Io alive by
        // itself, even after this BridgeRun is gone.
        runner_ = std::thread([io = io_, client = client_, arguments] {
            const BridgeStreams streams{
                [io] { return io->NextLine(); },
                [io](std::string_view text) { io->Output(text); },
                [](std::string_view) {},
            };
            const int code = RunBridge(
                arguments, streams,
                [io, client](SessionStore& store, const Options&) {
                    io->ClientMade = true;
                    client->Store = &store;
                    // The bridge takes ownership of this object and may destroy it, while the
                    // scripted client stays with the test.
                    return std::unique_ptr<ChatClient>(new Forwarding(client));
                },
                [io](std::function<void()> stop) {
                    std::lock_guard guard(io->Lock);
                    io->Stop = std::move(stop);
                    io->Changed.notify_all();
                });
            std::lock_guard guard(io->Lock);
            // Set only after RunBridge has returned, so a value here means that the run is over.
            io->ExitCode = code;
            io->Changed.notify_all();
        });
    }

    void Write(const std::string& line)
    {
        // The queue exists from construction on, so lines may be written before Start() and are
        // read once the run begins.
        std::lock_guard guard(io_->Lock);
        io_->Input.push_back(line);
        io_->Changed.notify_all();
    }
    void CloseInput()
    {
        std::lock_guard guard(io_->Lock);
        io_->InputClosed = true;
        io_->Changed.notify_all();
    }

    /// What the program calls on the interrupt and terminate signals, waiting until the run hands it over.
    std::function<void()> Stopper()
    {
        std::unique_lock guard(io_->Lock);
        // After 20 seconds without a stop function the result is empty, and calling it would
        // throw.
        io_->Changed.wait_for(guard, std::chrono::seconds(20), [&] { return bool(io_->Stop); });
        return io_->Stop;
    }

    /// The exit code, waiting for it.
    std::optional<int> Exit(std::chrono::seconds wait = std::chrono::seconds(20))
    {
        // Empty when the run is still going after `wait`, which lets a test check that the bridge
        // has not ended.
        std::unique_lock guard(io_->Lock);
        io_->Changed.wait_for(guard, wait, [&] { return io_->ExitCode.has_value(); });
        return io_->ExitCode;
    }

    /// The event lines so far, waiting until there are `count`.
    std::vector<Json> Lines(std::size_t count = 0)
    {
        std::unique_lock guard(io_->Lock);
        // On a timeout the lines that did arrive are returned, so check the size before indexing.
        io_->Changed.wait_for(guard, std::chrono::seconds(20), [&] { return io_->Lines.size() >= count; });
        return io_->Lines;
    }
    std::vector<std::string> RawLines()
    {
        std::lock_guard guard(io_->Lock);
        return io_->Raw;
    }
    bool ClientMade() const { return io_->ClientMade; }

private:
    struct Io {
        std::mutex Lock;
        std::condition_variable Changed;
        std::deque<std::string> Input;
        bool InputClosed = false;
        std::vector<Json> Lines;
        std::vector<std::string> Raw;
        std::optional<int> ExitCode;
        // Atomic because ClientMade() reads it without taking Lock.
        std::atomic<bool> ClientMade = false;
        std::function<void()> Stop;

        std::optional<std::string> NextLine()
        {
            std::unique_lock guard(Lock);
            Changed.wait(guard, [&] { return !Input.empty() || InputClosed; });
            // Queued lines come before the end of input: after Write("a") and CloseInput(), the
            // first call gives "a" and the next one nullopt.
            if (Input.empty())
                return std::nullopt;
            std::string line = Input.front();
            Input.pop_front();
            return line;
        }

        void Output(std::string_view text)
        {
            std::lock_guard guard(Lock);
            std::string line(text);
            // Each call counts as one line. Text that is not JSON stays visible in Raw but never
            // reaches Lines.
            Raw.push_back(line);
            if (auto json = Json::TryParse(line))
                Lines.push_back(*json);
            Changed.notify_all();
        }
    };

    /// Hands calls on to the shared client, which outlives the run.
    class Forwarding : public ChatClient {
    public:
        explicit Forwarding(std::shared_ptr<ScriptedChatClient> to) : to_(std::move(to)) {}
        void SetEventHandler(std::function<void(const ChatEvent&)> handler) override
        {
            to_->SetEventHandler(std::move(handler));
        }
        ChatDone Connect() override { return to_->Connect(); }
        void Disconnect() override { to_->Disconnect(); }
        ChatDone Logout(Deadline deadline) override { return to_->Logout(deadline); }
        ChatDone OpenQrChannel() override { return to_->OpenQrChannel(); }
        std::optional<QrItem> NextQrItem() override { return to_->NextQrItem(); }
        ChatOutcome<UploadedMedia> Upload(const QByteArray& bytes, MediaKind kind, Deadline deadline) override
        {
            return to_->Upload(bytes, kind, deadline);
        }
        ChatDone Send(const Jid& chat, const Json& message, Deadline deadline) override
        {
            return to_->Send(chat, message, deadline);
        }
        ChatDone MarkRead(const Jid& chat, const std::vector<std::string>& ids,
                          const std::optional<Jid>& sender, std::int64_t at, Deadline deadline) override
        {
            return to_->MarkRead(chat, ids, sender, at, deadline);
        }
        ChatOutcome<QByteArray> Download(const Json& part, std::string_view kind, qint64 maxBytes,
                                         Deadline deadline) override
        {
            return to_->Download(part, kind, maxBytes, deadline);
        }
        ChatOutcome<std::optional<ProfilePicture>> Picture(const Jid& jid, Deadline deadline) override
        {
            return to_->Picture(jid, deadline);
        }
        ChatOutcome<std::string> GroupSubject(const Jid& group, Deadline deadline) override
        {
            return to_->GroupSubject(group, deadline);
        }

    private:
        std::shared_ptr<ScriptedChatClient> to_;
    };

    QTemporaryDir store_;
    std::vector<std::string> arguments_;
    std::shared_ptr<ScriptedChatClient> client_;
    std::shared_ptr<Io> io_ = std::make_shared<Io>();
    std::thread runner_;
};

} // namespace VorleQuib::ChatBridge::Testing
