#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace VorleQuib {

/// The version of the line protocol between the program and its chat bridge.
inline constexpr int WhatsAppProtocolVersion = 2;

/// One event line of the chat bridge. Every member is absent when the line did not carry it.
struct WhatsAppBridgeLine {
    QString Type;
    std::optional<QString> State;
    std::optional<QString> Detail;
    std::optional<QString> Phone;
    std::optional<QString> PushName;
    std::optional<int> ProtocolVersion;
    std::optional<QString> Code;
    std::optional<QString> Id;
    std::optional<QString> Chat;
    std::optional<QString> ChatName;
    std::optional<bool> IsGroup;
    std::optional<QString> Sender;
    std::optional<QString> SenderName;
    std::optional<QString> Text;
    std::optional<QString> Kind;
    std::optional<QString> FileName;
    std::optional<std::int64_t> Ts;
    std::optional<bool> Muted;
    std::optional<bool> Archived;
    std::optional<QString> AvatarPath;
    std::optional<QString> ImagePath;
    std::optional<QString> AudioPath;
    std::optional<int> Seconds;
    std::optional<std::vector<int>> Waveform;
    std::optional<QStringList> Ids;
    std::optional<bool> Ok;
    std::optional<QString> Error;
    std::optional<QString> Reason;

    /// Nothing when the line is not a JSON object, or a known key holds a value of another type. Keys match
    /// exactly; unknown keys are ignored.
    static std::optional<WhatsAppBridgeLine> Parse(QStringView line);

    bool operator==(const WhatsAppBridgeLine&) const = default;
};

/// One command line for the chat bridge: "cmd" and the pairs added after it, in that order.
class WhatsAppCommand {
public:
    using Value = std::variant<QString, std::int64_t, QStringList, std::vector<int>>;

    explicit WhatsAppCommand(const QString& name);

    WhatsAppCommand& Set(const QString& key, Value value);

    /// One compact object, without the line feed; everything outside printable ASCII is escaped.
    QString ToJson() const;

    QString Name() const;

private:
    std::vector<std::pair<QString, Value>> pairs_;
};

} // namespace VorleQuib
