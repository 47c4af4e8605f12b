/*
 * Follows Codex rollout files and turns their lines into events shaped like hook calls. Poll lists
 * the recent files and passes each to Read, which continues a known file at its offset or hands a
 * new one to FirstSight; both send complete lines through Translate. What is known of a file lives
 * in its Tracked entry and carries over between polls. Files marked as hook-driven are left out,
 * so their sessions are not reported twice. The lock covers just the hook-driven set, so calls of
 * Poll must not overlap.
 */
#include "VorleQuib.Core/Agents/AgentRolloutWatcher.h"

#include "VorleQuib.Core/Agents/AgentJson.h"
#include "VorleQuib.Core/Agents/AgentTranscript.h"
#include "VorleQuib.Core/Basics/Guid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace VorleQuib {
namespace {

// Serves as the size of the first piece, of each further piece of a long first line, and of the
// part of the session index that is searched.
constexpr std::int64_t HeadBytes = 65'536;
/// The longest first line read to find the session: its "session_meta" carries the session's instructions,
/// which can outgrow the first piece.
constexpr std::int64_t FirstLineBytes = 4 * 1024 * 1024;
// How far back FirstSight looks for a running turn; one that started earlier is not replayed.
constexpr std::int64_t TailBytes = 524'288;

/// Paths compare without regard to case.
QString Key(const QString& normalized)
{
    // Expects a path from Normalize. Both the tracked files and the hook-driven set use this key,
    // which is how a path named by a hook meets the same file found by Poll.
    return normalized.toCaseFolded();
}

// Copies the text, so the result may outlive the parsed record.
std::optional<std::string> Text(const Json* object, std::string_view key)
{
    const Json* member = object && object->IsObject() ? object->Find(key) : nullptr;
    const std::optional<std::string_view> text = member ? member->AsString() : std::nullopt;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

// The inner type of an "event_msg" line; nothing for a line of another type or one that does not
// parse.
std::optional<std::string> EventType(std::string_view line)
{
    const std::optional<Json> record = AgentJson::ParseObject(line);
    if (!record || Text(&*record, "type") != "event_msg")
        return std::nullopt;
    return Text(AgentJson::Object(&*record, "payload"), "type");
}

// One finished tool use, which Translate reports as a PreToolUse and PostToolUse pair.
struct ToolCall {
    std::string Name;
    std::string Id;
    Json Input;
};

// Maps a completed item to the tool names and inputs that hooks use. One item may give several
// calls, and an item of an unknown type gives none.
std::vector<ToolCall> ToolEvents(const Json& item)
{
    const std::string type = Text(&item, "type").value_or("");
    // An item without an id gets a new one here, once, so that its two events still carry the same
    // id.
    const std::string id = Text(&item, "id").value_or(FormatGuid(NewGuid()).toStdString());
    if (type == "CommandExecution") {
        const Json* command = item.Find("command");
        // The command is passed on in whatever JSON type it has; a missing one becomes an empty
        // text.
        return {{"Bash", id, Json::Object{{"command", command ? *command : Json("")}}}};
    }
    if (type == "FileChange") {
        std::vector<const Json::Member*> changes;
        if (const Json* all = AgentJson::Object(&item, "changes"))
            for (const Json::Member& change : all->Members())
                changes.push_back(&change);
        // The order by path decides the number added to each id: item "c1" changing b.cpp and
        // a.cpp gives "c1-0" for a.cpp and "c1-1" for b.cpp. The pointers refer into item, which
        // stays untouched meanwhile.
        std::stable_sort(changes.begin(), changes.end(),
                         [](const Json::Member* a, const Json::Member* b) { return a->Name < b->Name; });
        std::vector<ToolCall> calls;
        for (std::size_t index = 0; index < changes.size(); ++index) {
            const Json& change = changes[index]->Value;
            Json input = Json::Object{{"file_path", changes[index]->Name}};
            if (const Json* diff = change.IsObject() ? change.Find("unified_diff") : nullptr)
                input.Set("unified_diff", *diff);
            // Any change type other than "add" is reported as an Edit.
            calls.push_back({Text(&change, "type") == "add" ? "Write" : "Edit",
                             id + "-" + std::to_string(index), std::move(input)});
        }
        return calls;
    }
    if (type == "McpToolCall") {
        // A title among the arguments is preferred to the tool's name. The arguments themselves
        // are not passed on.
        std::optional<std::string> name = Text(AgentJson::Object(&item, "arguments"), "title");
        if (!name)
            name = Text(&item, "tool");
        return {{name.value_or("Tool"), id, Json::Object{}}};
    }
    if (type == "Extension")
        return {{"WebSearch", id, Json::Object{{"query", Text(&item, "query").value_or("")}}}};
    return {};
}

Json ToolResponse(const Json& item)
{
    Json response = Json::Object{};
    std::optional<std::int64_t> code = AgentJson::Int(&item, "exit_code");
    if (!code)
        code = AgentJson::Int(&item, "exitCode");
    if (code)
        response.Set("exit_code", *code);
    // The error flag comes from the status text alone, for example "failed"; a nonzero exit code
    // does not set it here.
    if (const auto status = AgentJson::Str(&item, "status");
        status && status->contains("fail", Qt::CaseInsensitive))
        response.Set("is_error", true);
    return response;
}

} // namespace

AgentRolloutWatcher::AgentRolloutWatcher(QString root) : root_(std::move(root)) {}

QString AgentRolloutWatcher::Normalize(const QString& path)
{
    // An empty path must stay empty, since making it absolute would turn it into the working
    // directory.
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
}

void AgentRolloutWatcher::MarkHookDriven(const QString& path)
{
    // Takes effect when Read next meets the file, whether or not it is tracked already.
    std::lock_guard guard(lock_);
    hookDriven_.insert(Key(Normalize(path)));
}

bool AgentRolloutWatcher::IsHookDriven(const QString& normalized)
{
    std::lock_guard guard(lock_);
    return hookDriven_.contains(Key(normalized));
}

std::vector<Json> AgentRolloutWatcher::Poll(Instant now)
{
    std::vector<Json> events;
    // Yesterday's folder is searched as well, so a session that runs past midnight is still
    // followed in the folder where it began.
    for (const Instant day : {now, now - std::chrono::days(1)}) {
        const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(day)};
        // Month and day are padded to two digits, as in "2025/03/07".
        const QString folder = QStringLiteral("%1/%2/%3/%4")
                                   .arg(root_)
                                   .arg(int(date.year()), 4, 10, QChar('0'))
                                   .arg(unsigned(date.month()), 2, 10, QChar('0'))
                                   .arg(unsigned(date.day()), 2, 10, QChar('0'));
        const QDir directory(folder);
        if (!directory.exists())
            continue;
        const QFileInfoList files =
            directory.entryInfoList({"*.jsonl"}, QDir::Files | QDir::Hidden, QDir::NoSort);
        for (const QFileInfo& file : files) {
            if (file.fileName().startsWith('.'))
                continue;
            // A file left unchanged for this long is passed over but keeps its entry, so later
            // writing is picked up at the old offset.
            if (now - ToInstant(file.lastModified()) >= RecentWindow)
                continue;
            Read(file.filePath(), file.size(), events);
        }
    }
    return events;
}

void AgentRolloutWatcher::Read(const QString& path, std::int64_t length, std::vector<Json>& out)
{
    const QString normalized = Normalize(path);
    const QString key = Key(normalized);
    const auto entry = tracked_.find(key);
    // Asked on every read, because a hook may claim the file after it was first tracked. The
    // Ignored mark then stays on the entry.
    if (IsHookDriven(normalized)) {
        if (entry != tracked_.end())
            entry->Ignored = true;
        return;
    }
    if (entry == tracked_.end()) {
        FirstSight(normalized, length, out);
        return;
    }
    if (entry->Ignored || entry->Offset >= length)
        return;
    const std::unique_ptr<QFile> file = AgentFiles::OpenShared(normalized);
    if (!file)
        return;
    const std::string bytes = AgentFiles::ReadFrom(*file, entry->Offset);
    // Neither Offset nor Pending has changed yet, so the next poll reads the same bytes again.
    if (file->error() != QFileDevice::NoError)
        return;
    // Advances by what was really read, as the file may have grown since length was taken.
    entry->Offset += std::int64_t(bytes.size());
    // Pending holds the unfinished last line. If it is empty and "A\nB" arrives, "A" is translated
    // now and "B" waits until its line feed has been read.
    entry->Pending += bytes;
    const std::size_t last = entry->Pending.rfind('\n');
    if (last == std::string::npos)
        return;
    // A separate copy, because the line views must stay valid after Pending is cut.
    const std::string complete = entry->Pending.substr(0, last + 1);
    entry->Pending.erase(0, last + 1);
    std::vector<Json> events = Translate(AgentJson::Lines(complete), *entry, normalized);
    std::move(events.begin(), events.end(), std::back_inserter(out));
}

void AgentRolloutWatcher::FirstSight(const QString& path, std::int64_t length, std::vector<Json>& out)
{
    // Tracked from its present end before anything is read, so a failure to open or read skips the
    // history and leaves just new lines to follow.
    Tracked& entry = tracked_[Key(path)] = Tracked{.Offset = length};
    const std::unique_ptr<QFile> file = AgentFiles::OpenShared(path);
    if (!file)
        return;
    std::string head = AgentFiles::ReadFrom(*file, 0, std::min(HeadBytes, length));
    // A first line longer than the first piece is read on, in pieces, up to its end.
    while (head.find('\n') == std::string::npos &&
           std::int64_t(head.size()) < std::min(FirstLineBytes, length) &&
           file->error() == QFileDevice::NoError) {
        const std::string more = AgentFiles::ReadFrom(*file, std::int64_t(head.size()),
                                                      std::min(HeadBytes, length - std::int64_t(head.size())));
        // An empty piece means no progress, and without this the loop would not end.
        if (more.empty())
            break;
        head += more;
    }
    if (file->error() != QFileDevice::NoError)
        return;
    // Run for its effect on entry: the first line supplies the session id, folder and host, or
    // marks the file as ignored. The returned events are dropped.
    if (const std::vector<std::string_view> lines = AgentJson::Lines(head); !lines.empty())
        Translate({lines.front()}, entry, path);
    if (entry.Ignored)
        return;

    const std::int64_t start = std::max<std::int64_t>(0, length - TailBytes);
    const std::string block = AgentFiles::ReadFrom(*file, start, length - start);
    if (file->error() != QFileDevice::NoError)
        return;
    const std::size_t last = block.rfind('\n');
    // Just past the last line feed, so Read fetches a half-written line again. With a length of
    // 600,000 the block starts at 75,712; a last line feed at 524,000 within it gives 599,713.
    entry.Offset = start + (last == std::string::npos ? 0 : std::int64_t(last) + 1);
    // Cut at the same place as Offset, so no line is translated both here and by the next Read.
    std::vector<std::string_view> lines =
        AgentJson::Lines(std::string_view(block).substr(0, last == std::string::npos ? 0 : last + 1));
    // A block that starts inside the file probably begins in the middle of a line.
    if (start > 0 && !lines.empty())
        lines.erase(lines.begin());

    // Only a turn that is still running is replayed; older history is not.
    std::optional<std::size_t> open;
    // Ends with the last start that has no end after it: started at 2, complete at 5, started at 7
    // gives 7.
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::optional<std::string> type = EventType(lines[index]);
        if (type == "task_started")
            open = index;
        else if (open && (type == "task_complete" || type == "turn_aborted"))
            open.reset();
    }
    if (!open)
        return;
    std::vector<Json> events = Translate(
        std::vector<std::string_view>(lines.begin() + std::ptrdiff_t(*open), lines.end()), entry, path);
    std::move(events.begin(), events.end(), std::back_inserter(out));
}

// Reads the lines in order and updates entry as it goes, so a turn may start in one poll and end
// in a later one. Lines that do not parse, or lack a type or an object payload, are skipped.
std::vector<Json> AgentRolloutWatcher::Translate(const std::vector<std::string_view>& lines, Tracked& entry,
                                                 const QString& path) const
{
    std::vector<Json> batch;
    const auto add = [&](const char* name, Json::Object body) {
        // Without a session id the event could not be assigned to a session, so it is dropped.
        if (!entry.SessionId)
            return;
        Json event = Json::Object{{"hook_event_name", name},
                                  {"session_id", *entry.SessionId},
                                  {"transcript_path", path.toStdString()},
                                  {"source", "rollout"}};
        if (entry.Cwd)
            event.Set("cwd", *entry.Cwd);
        if (entry.HostBundleId)
            event.Set("host_bundle_id", *entry.HostBundleId);
        for (Json::Member& member : body)
            event.Set(member.Name, std::move(member.Value));
        batch.push_back(std::move(event));
    };
    const auto openTurn = [&](std::optional<std::string> prompt) {
        // Sends at most one UserPromptSubmit for each started turn. It is held back from
        // "task_started" until the next item, because the prompt arrives as an item of its own.
        if (!entry.TurnPending)
            return;
        entry.TurnPending = false;
        Json::Object body;
        if (prompt)
            body.push_back({"prompt", *prompt});
        if (entry.SessionId)
            if (auto name = ThreadName(*entry.SessionId))
                body.push_back({"session_title", *name});
        add("UserPromptSubmit", std::move(body));
    };

    for (const std::string_view line : lines) {
        const std::optional<Json> record = AgentJson::ParseObject(line);
        const Json* payload = record ? AgentJson::Object(&*record, "payload") : nullptr;
        const std::optional<std::string> type = record ? Text(&*record, "type") : std::nullopt;
        if (!type || !payload)
            continue;
        if (type == "session_meta") {
            // A thread with a parent is not reported as a session. Returning an empty list also
            // discards the events gathered earlier in this batch.
            if (const Json* parent = payload->Find("parent_thread_id"); parent && !parent->IsNull()) {
                entry.Ignored = true;
                return {};
            }
            if (auto id = Text(payload, "id"))
                entry.SessionId = id;
            if (auto cwd = Text(payload, "cwd"))
                entry.Cwd = cwd;
            if (QString::fromStdString(Text(payload, "originator").value_or(""))
                    .contains("desktop", Qt::CaseInsensitive))
                entry.HostBundleId = "codex";
        } else if (type == "turn_context") {
            // The folder may change between turns; later events carry the new one.
            if (auto cwd = Text(payload, "cwd"))
                entry.Cwd = cwd;
        } else if (type == "event_msg") {
            const std::string kind = Text(payload, "type").value_or("");
            if (kind == "task_started") {
                entry.TurnPending = true;
            } else if (kind == "item_completed") {
                const Json* item = AgentJson::Object(payload, "item");
                if (!item)
                    continue;
                // A further user message in the same turn opens nothing, since the turn is no
                // longer pending, and it is not treated as a tool.
                if (Text(item, "type") == "UserMessage") {
                    const Json* content = AgentJson::Array(item, "content");
                    openTurn(content ? std::optional(
                                           AgentTranscriptReader::JoinTexts(*content).trimmed().toStdString())
                                     : std::nullopt);
                    continue;
                }
                // The turn has to be opened before its first tool event, even when no prompt was
                // seen.
                openTurn(std::nullopt);
                for (ToolCall& call : ToolEvents(*item)) {
                    // The input is copied here because the second event still needs it. Both
                    // events go out together, as the item is already complete.
                    add("PreToolUse",
                        {{"tool_name", call.Name}, {"tool_use_id", call.Id}, {"tool_input", call.Input}});
                    add("PostToolUse", {{"tool_name", call.Name},
                                        {"tool_use_id", call.Id},
                                        {"tool_input", std::move(call.Input)},
                                        {"tool_response", ToolResponse(*item)}});
                }
            } else if (kind == "task_complete") {
                // A turn that finished without any item still gets its prompt event before Stop.
                openTurn(std::nullopt);
                Json::Object body;
                if (auto message = Text(payload, "last_agent_message"))
                    body.push_back({"last_assistant_message", *message});
                add("Stop", std::move(body));
            } else if (kind == "turn_aborted") {
                add("Stop", {});
            }
        }
    }
    return batch;
}

std::optional<std::string> AgentRolloutWatcher::ThreadName(const std::string& sessionId) const
{
    // The index lies beside the root folder, not in it: root "/x/sessions" leads to
    // "/x/session_index.jsonl". The tail must outlive the line views taken from it.
    const AgentFiles::Tail tail =
        AgentFiles::ReadTail(QFileInfo(root_).path() + "/session_index.jsonl", HeadBytes);
    const std::vector<std::string_view> lines = AgentJson::Lines(tail.Bytes);
    // Searched from the end, so the latest entry for the session wins. A line cut off at the front
    // of the tail does not parse as an object and is skipped.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const std::optional<Json> record = AgentJson::ParseObject(*line);
        if (!record || Text(&*record, "id") != sessionId)
            continue;
        std::optional<std::string> name = Text(&*record, "thread_name");
        // An empty name in the latest entry means no name; older entries are not consulted.
        return name && !name->empty() ? name : std::nullopt;
    }
    return std::nullopt;
}

} // namespace VorleQuib
