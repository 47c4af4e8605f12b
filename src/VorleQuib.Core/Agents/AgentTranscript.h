#pragma once

#include "VorleQuib.Core/Json/Json.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QFile;

namespace VorleQuib {

/// Reading files that an agent is still writing, without getting in its way.
namespace AgentFiles {

/// Open for reading while the writer may append, rename or remove it; nothing when it cannot be opened.
std::unique_ptr<QFile> OpenShared(const QString& path);
/// Where the system needs more than Qt's own files for that; set once, before anything reads.
void SetOpener(std::function<std::unique_ptr<QFile>(const QString&)> opener);
/// From the offset to the end, or until `maximum` bytes; in chunks of 64 KiB.
std::string ReadFrom(QFile& file, std::int64_t offset, std::optional<std::int64_t> maximum = std::nullopt);

struct Tail {
    bool Read = false;
    /// The read began after the start of the file, so its first line is likely cut.
    bool Cut = false;
    std::string Bytes;
};

/// The last `maximum` bytes, or the whole file when it is shorter.
Tail ReadTail(const QString& path, std::int64_t maximum);

} // namespace AgentFiles

/// What the end of a transcript says.
struct AgentTranscriptSnapshot {
    std::optional<QString> LastAssistantText;
    std::optional<QString> Title;
    /// The newest user or assistant record is the user's interruption.
    bool Interrupted = false;

    bool operator==(const AgentTranscriptSnapshot&) const = default;
};

namespace AgentTranscriptReader {

inline constexpr std::int64_t TailBytes = 262'144;

/// The empty snapshot when the file cannot be read. Safe from any thread.
AgentTranscriptSnapshot Snapshot(const QString& path);
AgentTranscriptSnapshot Snapshot(std::string_view bytes, bool cut);

std::optional<QString> Title(const Json& record);
std::optional<QString> AssistantText(const Json& record);
/// The "text" strings of the array's objects, joined with line feeds.
QString JoinTexts(const Json& array);
/// Trimmed; nothing when absent or empty.
std::optional<QString> NonEmpty(const std::optional<QString>& text);

} // namespace AgentTranscriptReader
} // namespace VorleQuib
