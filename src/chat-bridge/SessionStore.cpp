/*
 * Keeps the linked device's session in an SQLite database: credentials and keys, contacts, chat
 * settings and the phone numbers behind hidden users. Open creates the store; after that each read
 * or write holds lock_ for its whole work, so threads take turns on the one connection. Reads
 * report a row that does not exist as an empty result, and writes insert or replace, so callers
 * need not know whether a row is already there. Addresses are matched by their exact text.
 */
#include "chat-bridge/SessionStore.h"

#include "VorleQuib.Core/Data/AppDatabase.h"

#include <filesystem>

namespace VorleQuib::ChatBridge {

namespace {

// The check on id limits device to a single row, which is why the statements below always name id
// 1. The columns are NOT NULL, so an unknown name is stored as empty text.
const SchemaModule Schema{
    "session",
    {
        "CREATE TABLE device (id INTEGER PRIMARY KEY CHECK (id = 1), credentials TEXT NOT NULL, "
        "own_jid TEXT NOT NULL, push_name TEXT NOT NULL);"
        "CREATE TABLE device_keys (kind TEXT NOT NULL, id TEXT NOT NULL, value TEXT NOT NULL, "
        "PRIMARY KEY (kind, id));"
        "CREATE TABLE contacts (jid TEXT PRIMARY KEY, full_name TEXT NOT NULL, first_name TEXT NOT NULL, "
        "business_name TEXT NOT NULL, push_name TEXT NOT NULL);"
        "CREATE TABLE chat_settings (jid TEXT PRIMARY KEY, muted_until INTEGER NOT NULL, "
        "archived INTEGER NOT NULL);"
        "CREATE TABLE hidden_numbers (hidden_user TEXT PRIMARY KEY, phone_user TEXT NOT NULL);",
    },
};

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// Access is narrowed to reading and writing by the owner. A failure there lands in the error code
// and does not keep the store from opening.
std::unique_ptr<SessionStore> SessionStore::Open(const QString& path)
{
    auto database = AppDatabase::Open(path, {Schema});
    // The file holds the device's keys; SQLite gives its journal files the same access.
    std::error_code error;
    std::filesystem::permissions(std::filesystem::path(path.toStdU16String()),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, error);
    // SQLite keeps this setting for each connection and not in the file, so it is made at every
    // opening.
    database->Command("PRAGMA foreign_keys = ON;").Next();
    return std::unique_ptr<SessionStore>(new SessionStore(std::move(database)));
}

SessionStore::SessionStore(std::unique_ptr<AppDatabase> database) : database_(std::move(database)) {}

SessionStore::~SessionStore() = default;

// No device row, an address that does not parse and one without a user all look the same to the
// caller: no own address.
std::optional<Jid> SessionStore::OwnJid()
{
    std::lock_guard guard(lock_);
    auto read = database_->Command("SELECT own_jid FROM device WHERE id = 1;");
    if (!read.Next())
        return std::nullopt;
    const auto jid = Jid::Parse(read.Text(0).toStdString());
    if (!jid || jid->User.empty())
        return std::nullopt;
    return jid;
}

// Empty text can mean that there is no device or that its name is empty.
std::string SessionStore::PushName()
{
    std::lock_guard guard(lock_);
    auto read = database_->Command("SELECT push_name FROM device WHERE id = 1;");
    return read.Next() ? read.Text(0).toStdString() : std::string();
}

// One transaction removes both, so that keys never outlive their credentials or the reverse.
// Contacts, chat settings and hidden numbers stay.
void SessionStore::DeleteDevice()
{
    std::lock_guard guard(lock_);
    database_->InTransaction([&] {
        database_->Execute("DELETE FROM device;");
        database_->Execute("DELETE FROM device_keys;");
    });
}

// The address must be in the form SetContact was given, as a device part, for example, would make
// a different text. ContactName passes on the canonical address it receives.
std::optional<ContactEntry> SessionStore::Contact(const Jid& jid)
{
    std::lock_guard guard(lock_);
    auto read = database_->Command(
        "SELECT full_name, first_name, business_name, push_name FROM contacts WHERE jid = $jid;",
        {{"jid", Text(jid.ToString())}});
    if (!read.Next())
        return std::nullopt;
    return ContactEntry{read.Text(0).toStdString(), read.Text(1).toStdString(), read.Text(2).toStdString(),
                        read.Text(3).toStdString()};
}

// HandleMessage takes a chat without a row as neither muted nor archived.
std::optional<ChatSettings> SessionStore::Chat(const Jid& jid)
{
    std::lock_guard guard(lock_);
    auto read = database_->Command("SELECT muted_until, archived FROM chat_settings WHERE jid = $jid;",
                                   {{"jid", Text(jid.ToString())}});
    if (!read.Next())
        return std::nullopt;
    return ChatSettings{read.Integer(0), read.Integer(1) != 0};
}

// The key is the user part alone, without a server; Canonical asks only for users of the hidden
// server.
std::optional<std::string> SessionStore::PhoneForHidden(const std::string& hiddenUser)
{
    std::lock_guard guard(lock_);
    auto read = database_->Command("SELECT phone_user FROM hidden_numbers WHERE hidden_user = $user;",
                                   {{"user", Text(hiddenUser)}});
    if (!read.Next())
        return std::nullopt;
    return read.Text(0).toStdString();
}

// The text is handed back just as SetDevice stored it. Nothing at all means that no device is
// saved.
std::optional<std::string> SessionStore::Credentials()
{
    std::lock_guard guard(lock_);
    auto read = database_->Command("SELECT credentials FROM device WHERE id = 1;");
    if (!read.Next())
        return std::nullopt;
    return read.Text(0).toStdString();
}

// Linking again overwrites the three values in the same row. Rows in device_keys are left alone,
// so old keys remain unless DeleteDevice ran first.
void SessionStore::SetDevice(const std::string& credentials, const std::string& ownJid,
                             const std::string& pushName)
{
    std::lock_guard guard(lock_);
    database_->Execute("INSERT INTO device (id, credentials, own_jid, push_name) "
                       "VALUES (1, $credentials, $jid, $name) ON CONFLICT(id) DO UPDATE SET "
                       "credentials = excluded.credentials, own_jid = excluded.own_jid, "
                       "push_name = excluded.push_name;",
                       {{"credentials", Text(credentials)}, {"jid", Text(ownJid)}, {"name", Text(pushName)}});
}

// Results follow the order of ids, but ids without a row are skipped: asking for a, b and c
// without a stored b returns two pairs. Match them by id and not by position. The lock spans the
// whole loop, so no SetKey on this store falls between two reads.
std::vector<std::pair<std::string, std::string>> SessionStore::Keys(const std::string& kind,
                                                                    const std::vector<std::string>& ids)
{
    std::lock_guard guard(lock_);
    std::vector<std::pair<std::string, std::string>> found;
    for (const std::string& id : ids) {
        auto read = database_->Command("SELECT value FROM device_keys WHERE kind = $kind AND id = $id;",
                                       {{"kind", Text(kind)}, {"id", Text(id)}});
        if (read.Next())
            found.emplace_back(id, read.Text(0).toStdString());
    }
    return found;
}

void SessionStore::SetKey(const std::string& kind, const std::string& id, const std::string& value)
{
    std::lock_guard guard(lock_);
    // An empty value means removal, so this method never stores one; removing a key that does not
    // exist changes nothing.
    if (value.empty())
        database_->Execute("DELETE FROM device_keys WHERE kind = $kind AND id = $id;",
                           {{"kind", Text(kind)}, {"id", Text(id)}});
    else
        database_->Execute("INSERT INTO device_keys (kind, id, value) VALUES ($kind, $id, $value) "
                           "ON CONFLICT(kind, id) DO UPDATE SET value = excluded.value;",
                           {{"kind", Text(kind)}, {"id", Text(id)}, {"value", Text(value)}});
}

// All four names are replaced, and an empty one erases what was stored. To change a single name,
// pass the others along unchanged.
void SessionStore::SetContact(const Jid& jid, const ContactEntry& entry)
{
    std::lock_guard guard(lock_);
    database_->Execute("INSERT INTO contacts (jid, full_name, first_name, business_name, push_name) "
                       "VALUES ($jid, $full, $first, $business, $push) ON CONFLICT(jid) DO UPDATE SET "
                       "full_name = excluded.full_name, first_name = excluded.first_name, "
                       "business_name = excluded.business_name, push_name = excluded.push_name;",
                       {{"jid", Text(jid.ToString())},
                        {"full", Text(entry.FullName)},
                        {"first", Text(entry.FirstName)},
                        {"business", Text(entry.BusinessName)},
                        {"push", Text(entry.PushName)}});
}

// Both settings are written together. A MutedUntil of -1 is stored as it is, and HandleMessage
// reads it as a mute without end.
void SessionStore::SetChat(const Jid& jid, const ChatSettings& settings)
{
    std::lock_guard guard(lock_);
    database_->Execute(
        "INSERT INTO chat_settings (jid, muted_until, archived) VALUES ($jid, $muted, $archived) "
        "ON CONFLICT(jid) DO UPDATE SET muted_until = excluded.muted_until, "
        "archived = excluded.archived;",
        {{"jid", Text(jid.ToString())}, {"muted", settings.MutedUntil}, {"archived", settings.Archived}});
}

// A hidden user has one phone at a time: the newer one replaces the older, and the next
// PhoneForHidden returns it.
void SessionStore::SetHiddenPhone(const std::string& hiddenUser, const std::string& phoneUser)
{
    std::lock_guard guard(lock_);
    database_->Execute("INSERT INTO hidden_numbers (hidden_user, phone_user) VALUES ($hidden, $phone) "
                       "ON CONFLICT(hidden_user) DO UPDATE SET phone_user = excluded.phone_user;",
                       {{"hidden", Text(hiddenUser)}, {"phone", Text(phoneUser)}});
}

} // namespace VorleQuib::ChatBridge
