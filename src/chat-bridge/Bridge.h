#pragma once

#include "chat-bridge/ChatClient.h"
#include "chat-bridge/Command.h"
#include "chat-bridge/EventWriter.h"
#include "chat-bridge/Options.h"
#include "chat-bridge/SessionStore.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace VorleQuib::ChatBridge {

/// The bridge's standard streams.
struct BridgeStreams {
    /// The next command line without its line end; nothing at the end of input, on a read error or past
    /// MaxCommandLine.
    std::function<std::optional<std::string>()> ReadLine;
    std::function<void(std::string_view)> WriteOutput;
    std::function<void(std::string_view)> WriteError;
};

/// Makes the chat client for a run that needs the service.
using ChatClientFactory =
    std::function<std::unique_ptr<ChatClient>(SessionStore& store, const Options& options)>;

/// Receives, once the command loop runs, what ends the run as "quit" does; the program calls it on the
/// interrupt and terminate signals.
using StopHandler = std::function<void(std::function<void()> stop)>;

/// Runs the bridge with its command line and returns the exit code.
int RunBridge(const std::vector<std::string>& arguments, const BridgeStreams& streams,
              const ChatClientFactory& makeClient, const StopHandler& whenStoppable = {});

/// A name for a cache file that depends on the key alone: 24 hex digits of its SHA-256 digest.
std::string SafeName(std::string_view key);

/// What a received message shows, by its kind word.
struct MessageContent {
    std::string Text;
    std::string Kind;
    std::string FileName;
    /// The image part, for "image" only.
    Json Image;
    /// The audio part, for "voice" and "audio" only.
    Json Audio;
};

/// Nothing for a message of no kind that the program shows (reactions, protocol messages, empty text).
std::optional<MessageContent> Describe(const Json& body);

/// The 64 loudness bytes of a voice note from any number of levels from 0 to 100.
std::vector<std::uint8_t> VoiceWaveform(const std::vector<std::int64_t>& levels);

/// The state that every task of one run shares. The run ends when its context is cancelled.
class Bridge : public std::enable_shared_from_this<Bridge> {
public:
    Bridge(Options options, QString storeDir, std::shared_ptr<EventWriter> out,
           std::unique_ptr<SessionStore> store);
    ~Bridge();

    void SetClient(std::unique_ptr<ChatClient> client);
    ChatClient& Client() { return *client_; }
    SessionStore& Store() { return *store_; }
    EventWriter& Out() { return *out_; }
    const Options& Settings() const { return options_; }

    void Cancel();
    /// Waits until the run ends or `duration` passes; true when the run has ended.
    bool WaitFor(Clock::duration duration);
    void WaitUntilCancelled();
    /// The code set by `ExitSoon`, which skips the disconnect.
    std::optional<int> ExitCode();

    /// Called by the client for every event.
    void Handle(const ChatEvent& event);
    /// Links a new device by QR code; false when linking did not succeed.
    bool RunPairing();
    void EmitConnected();
    /// Ends the run with `code` 300 ms from now, so that the last line reaches the program first.
    void ExitSoon(int code);
    void RunLogout();
    /// Reads and runs command lines until "quit", "logout" or the end of input; then cancels the run.
    void ReadCommands(const std::function<std::optional<std::string>()>& readLine);

    // Sending.
    void RunSend(const Command& command);
    ChatDone Send(const Command& command);
    ChatOutcome<Json> FileMessage(Deadline deadline, const std::string& path);
    ChatOutcome<Json> VoiceMessage(Deadline deadline, const std::string& path,
                                   const std::vector<std::int64_t>& levels, std::int64_t seconds);
    void MarkRead(const Command& command);

    // Incoming messages.
    void HandleMessage(const ChatMessage& message);
    Jid Canonical(const Jid& jid);
    std::string ContactName(Deadline deadline, const std::string& pushName, const Jid& jid);
    std::string GroupName(Deadline deadline, const Jid& group);

    // Media caches.
    QString CacheDir(const QString& name);
    void PruneCaches();
    std::string SavePhoto(Deadline deadline, const std::string& messageId, const Json& image);
    std::string SaveAudio(const std::string& messageId, const Json& audio);
    std::string Avatar(Deadline deadline, const Jid& jid);

    /// A limit `duration` from now that never outlasts the run.
    static Deadline Within(Clock::duration duration, Deadline outer = std::nullopt);

private:
    template <class Work>
    void StartTask(Work work);

    struct Cached {
        std::string Value;
        Clock::time_point Fetched;
    };
    /// Looks up and stores under `cacheMu_`, which is never held while the service is asked. A lookup gives the
    /// entry only while it is younger than `maxAge`; an older one is what a lookup that has no answer keeps.
    std::optional<std::string> LookUp(const std::map<std::string, Cached>& cache, const std::string& key,
                                      Clock::duration maxAge);
    void Remember(std::map<std::string, Cached>& cache, const std::string& key, std::string value);
    /// For a lookup that had no answer: the entry as it stands now (empty when there is none), stored again
    /// with the current time. A lookup beside this one may have filled it since this one began, and is not
    /// undone.
    std::string RememberAgain(std::map<std::string, Cached>& cache, const std::string& key);
    /// The lock that one JID's picture is fetched under, made on first use (under `cacheMu_`).
    std::shared_ptr<std::mutex> AvatarFetchLock(const std::string& key);

    Options options_;
    QString storeDir_;
    std::shared_ptr<EventWriter> out_;
    std::unique_ptr<SessionStore> store_;
    std::unique_ptr<ChatClient> client_;

    std::mutex contextLock_;
    std::condition_variable contextChanged_;
    bool cancelled_ = false;
    std::optional<int> exitCode_;

    std::mutex sendMu_;
    std::optional<Clock::time_point> lastSend_;

    std::mutex cacheMu_;
    std::map<std::string, Cached> groupNames_;
    std::map<std::string, Cached> avatarPaths_;
    std::map<std::string, std::shared_ptr<std::mutex>> avatarFetches_;
};

} // namespace VorleQuib::ChatBridge
