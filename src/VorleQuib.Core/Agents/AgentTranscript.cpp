#include "VorleQuib.Core/Agents/AgentTranscript.h"

#include "VorleQuib.Core/Agents/AgentJson.h"

#include <QFile>

namespace VorleQuib {
namespace AgentFiles {

namespace {

std::function<std::unique_ptr<QFile>(const QString&)>& Opener()
{
    static std::function<std::unique_ptr<QFile>(const QString&)> opener;
    return opener;
}

} // namespace

void SetOpener(std::function<std::unique_ptr<QFile>(const QString&)> opener)
{
    Opener() = std::move(opener);
}

std::unique_ptr<QFile> OpenShared(const QString& path)
{
    if (const auto& opener = Opener())
        return opener(path);
    auto file = std::make_unique<QFile>(path);
    if (path.isEmpty() || !file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}

std::string ReadFrom(QFile& file, std::int64_t offset, std::optional<std::int64_t> maximum)
{
    std::string bytes;
    if (!file.seek(offset))
        return bytes;
    constexpr std::int64_t Chunk = 65'536;
    for (;;) {
        std::int64_t wanted = Chunk;
        if (maximum)
            wanted = std::min<std::int64_t>(wanted, *maximum - std::int64_t(bytes.size()));
        if (wanted <= 0)
            return bytes;
        const std::size_t start = bytes.size();
        bytes.resize(start + std::size_t(wanted));
        const qint64 count = file.read(bytes.data() + start, wanted);
        bytes.resize(start + std::size_t(std::max<qint64>(count, 0)));
        if (count <= 0)
            return bytes;
    }
}

Tail ReadTail(const QString& path, std::int64_t maximum)
{
    const std::unique_ptr<QFile> file = OpenShared(path);
    if (!file)
        return {};
    const std::int64_t length = file->size();
    const std::int64_t start = length > maximum ? length - maximum : 0;
    Tail tail{.Read = true, .Cut = start > 0, .Bytes = ReadFrom(*file, start)};
    if (file->error() != QFileDevice::NoError)
        return {};
    return tail;
}

} // namespace AgentFiles

namespace AgentTranscriptReader {

std::optional<QString> NonEmpty(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

QString JoinTexts(const Json& array)
{
    QStringList texts;
    for (const Json& item : array.Items())
        if (auto text = AgentJson::Str(&item, "text"))
            texts << *text;
    return texts.join('\n');
}

std::optional<QString> Title(const Json& record)
{
    const std::optional<QString> type = AgentJson::Str(&record, "type");
    if (type == "custom-title")
        return NonEmpty(AgentJson::Str(&record, "customTitle"));
    if (type == "summary")
        return NonEmpty(AgentJson::Str(&record, "summary"));
    if (type == "session_meta")
        return NonEmpty(AgentJson::Str(AgentJson::Object(&record, "payload"), "thread_name"));
    return std::nullopt;
}

std::optional<QString> AssistantText(const Json& record)
{
    if (AgentJson::Str(&record, "type") == "assistant") {
        if (const Json* content = AgentJson::Array(AgentJson::Object(&record, "message"), "content")) {
            QStringList texts;
            for (const Json& item : content->Items())
                if (AgentJson::Str(&item, "type") == "text")
                    if (auto text = AgentJson::Str(&item, "text"))
                        texts << *text;
            return NonEmpty(texts.join('\n'));
        }
    }
    const Json* payload = AgentJson::Object(&record, "payload");
    if (!payload)
        return std::nullopt;
    const std::optional<QString> type = AgentJson::Str(payload, "type");
    if (type == "agent_message")
        return NonEmpty(AgentJson::Str(payload, "message"));
    if (type == "item_completed") {
        const Json* item = AgentJson::Object(payload, "item");
        const Json* content = AgentJson::Array(item, "content");
        if (AgentJson::Str(item, "type") == "AgentMessage" && content)
            return NonEmpty(JoinTexts(*content));
        return std::nullopt;
    }
    if (type == "message" && AgentJson::Str(payload, "role") == "assistant")
        if (const Json* content = AgentJson::Array(payload, "content"))
            return NonEmpty(JoinTexts(*content));
    return std::nullopt;
}

AgentTranscriptSnapshot Snapshot(std::string_view bytes, bool cut)
{
    std::vector<std::string_view> lines = AgentJson::Lines(bytes);
    if (cut && !lines.empty())
        lines.erase(lines.begin());
    AgentTranscriptSnapshot snapshot;
    bool decided = false;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (snapshot.LastAssistantText && snapshot.Title)
            break;
        const std::optional<Json> record = AgentJson::ParseObject(*line);
        if (!record)
            continue;
        if (!snapshot.Title)
            snapshot.Title = Title(*record);
        if (!decided) {
            const std::optional<QString> type = AgentJson::Str(&*record, "type");
            if (type == "user" || type == "assistant") {
                decided = true;
                snapshot.Interrupted =
                    type == "user" && line->find("[Request interrupted by user") != std::string_view::npos;
            }
        }
        if (!snapshot.LastAssistantText)
            snapshot.LastAssistantText = AssistantText(*record);
    }
    return snapshot;
}

AgentTranscriptSnapshot Snapshot(const QString& path)
{
    const AgentFiles::Tail tail = AgentFiles::ReadTail(path, TailBytes);
    return tail.Read ? Snapshot(tail.Bytes, tail.Cut) : AgentTranscriptSnapshot();
}

} // namespace AgentTranscriptReader
} // namespace VorleQuib
