#pragma once

#include "chat-bridge/Jid.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace VorleQuib {
class AppDatabase;
}

namespace VorleQuib::ChatBridge {

/// A contact as the account's address book and the service know it.
struct ContactEntry {
    std::string FullName;
    std::string FirstName;
    std::string BusinessName;
    std::string PushName;
};

/// A chat's own settings: muted until an instant (seconds since 1970; 0 not muted, -1 for ever), archived.
struct ChatSettings {
    std::int64_t MutedUntil = 0;
    bool Archived = false;
};

/// "session.db" in the store folder: the linked device with its keys, and what the service told of contacts,
/// chats and hidden numbers. One connection, shared by every task under one lock.
class SessionStore {
public:
    /// Opens or creates the file and brings its tables up to date. Throws VorleQuib::DatabaseError.
    static std::unique_ptr<SessionStore> Open(const QString& path);
    ~SessionStore();

    /// The device's own address; nothing while it is not linked.
    std::optional<Jid> OwnJid();
    std::string PushName();
    /// Forgets the device and its keys, so that the next run links anew.
    void DeleteDevice();

    std::optional<ContactEntry> Contact(const Jid& jid);
    std::optional<ChatSettings> Chat(const Jid& jid);
    /// The phone-number user of a hidden-number user part, when the service told it.
    std::optional<std::string> PhoneForHidden(const std::string& hiddenUser);

    // What the chat client keeps and learns. Values are the client's own JSON texts.
    std::optional<std::string> Credentials();
    void SetDevice(const std::string& credentials, const std::string& ownJid, const std::string& pushName);
    std::vector<std::pair<std::string, std::string>> Keys(const std::string& kind,
                                                          const std::vector<std::string>& ids);
    /// An empty value removes the key.
    void SetKey(const std::string& kind, const std::string& id, const std::string& value);
    void SetContact(const Jid& jid, const ContactEntry& entry);
    void SetChat(const Jid& jid, const ChatSettings& settings);
    void SetHiddenPhone(const std::string& hiddenUser, const std::string& phoneUser);

private:
    explicit SessionStore(std::unique_ptr<AppDatabase> database);

    std::mutex lock_;
    std::unique_ptr<AppDatabase> database_;
};

} // namespace VorleQuib::ChatBridge
