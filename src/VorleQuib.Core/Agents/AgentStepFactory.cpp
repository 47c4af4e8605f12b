/*
 * Turns the JSON of an agent's hook events into the steps and permission requests that the rest of
 * the program shows. The tool name is first sorted into a kind, and that kind decides which input
 * fields supply the title, the subject and the details. Step builds a running step from a call,
 * and Complete later returns a copy enriched from the response, while ResponseFailed judges the
 * outcome separately. The functions share no changing state, and they tolerate different field
 * names for the same thing by trying them in a fixed order.
 */
#include "VorleQuib.Core/Agents/AgentStepFactory.h"

#include "VorleQuib.Core/Agents/AgentJson.h"
#include "VorleQuib.Core/Agents/AgentText.h"

#include <QCryptographicHash>

#include <algorithm>

namespace VorleQuib::AgentStepFactory {
namespace {

using AgentJson::Str;

// Static, so that Input can return a reference to it that outlives the call.
const Json& EmptyObject()
{
    static const Json empty = Json::Object{};
    return empty;
}

// The result refers into the event when it has an input object, so it must not be kept longer than
// the event.
const Json& Input(const Json& event)
{
    const Json* input = AgentJson::Object(&event, "tool_input");
    return input ? *input : EmptyObject();
}

bool IsShell(QString name)
{
    static const QStringList shells = {"bash", "zsh", "sh", "powershell", "pwsh", "cmd"};
    return shells.contains(name, Qt::CaseInsensitive);
}

// Keeps what follows the last double underscore: "mcp__files__read_text" becomes "Read text". A
// name that ends in the separator leaves an empty piece, hence the check before the first letter
// is raised.
QString PrettyToolName(const QString& name)
{
    QString piece = name.split(QStringLiteral("__")).constLast();
    piece.replace('_', ' ');
    if (!piece.isEmpty())
        piece[0] = piece[0].toUpper();
    return piece;
}

// Points into the input, or is null when the list is missing, empty or starts with something other
// than an object. Further questions in the list are not looked at.
const Json* FirstQuestion(const Json& input)
{
    const Json* questions = AgentJson::Array(&input, "questions");
    if (!questions || questions->Items().empty() || !questions->Items().front().IsObject())
        return nullptr;
    return &questions->Items().front();
}

std::optional<QString> FilePath(const Json& input)
{
    for (const char* key : {"file_path", "path", "notebook_path"})
        if (auto path = Str(&input, key))
            return path;
    return std::nullopt;
}

std::optional<QString> PatchText(const Json& input)
{
    if (auto patch = Str(&input, "patch"))
        return patch;
    return Str(&input, "input");
}

// Takes the path from the first file header, so a patch over several files is named after the
// first one. The carriage return is cut off, or a patch with Windows line ends would give a path
// ending in it.
std::optional<QString> FirstPatchedFile(const QString& patch)
{
    static const QString prefixes[] = {"*** Update File: ", "*** Add File: ", "*** Delete File: "};
    for (QStringView line : QStringView(patch).split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        for (const QString& prefix : prefixes)
            if (line.startsWith(prefix))
                return line.mid(prefix.size()).toString();
    }
    return std::nullopt;
}

// The one text that says what a step works on. Title asks for the short form of a path, while
// Permission asks for the full one, so that the user sees exactly which file is meant before
// deciding.
QString Subject(AgentStepKind kind, const Json& input, bool fullPath)
{
    const auto first = [&](std::initializer_list<const char*> keys) {
        for (const char* key : keys)
            if (auto text = Str(&input, key))
                return *text;
        return QString();
    };
    switch (kind) {
    case AgentStepKind::Read:
    case AgentStepKind::Edit:
    case AgentStepKind::Write: {
        std::optional<QString> path = FilePath(input);
        // Patch tools may give no path field; the file is then named only inside the patch text.
        if (!path)
            if (const auto patch = PatchText(input))
                path = FirstPatchedFile(*patch);
        if (!path)
            return {};
        return fullPath ? *path : AgentJson::LastPathComponent(*path);
    }
    case AgentStepKind::Command: return CommandText(input);
    case AgentStepKind::Search: return first({"pattern", "query"});
    case AgentStepKind::Web: return first({"url", "query"});
    case AgentStepKind::Task: return first({"description"});
    case AgentStepKind::Question: {
        const Json* question = FirstQuestion(input);
        return Str(question, "question").value_or(QString());
    }
    case AgentStepKind::Other: break;
    }
    return {};
}

// Counts line breaks plus one, so "a\nb" is 2 lines, while missing or empty text is 0 and not 1.
int Lines(const std::optional<QString>& text)
{
    return !text || text->isEmpty() ? 0 : int(text->count('\n')) + 1;
}

// Returns added lines first, then removed ones. File headers are left out: "--- a", "+++ b", "-x",
// "+y", "+z" gives 2 and 1.
std::pair<int, int> CountDiff(const QString& text)
{
    int added = 0;
    int removed = 0;
    for (QStringView line : QStringView(text).split('\n')) {
        if (line.startsWith('+') && !line.startsWith(QStringLiteral("+++")))
            ++added;
        else if (line.startsWith('-') && !line.startsWith(QStringLiteral("---")))
            ++removed;
    }
    return {added, removed};
}

// Holds the full path where the title has only the file name, plus line counts when the input
// allows them. The patch is searched for a path only if no path field supplied one.
AgentStepDetail Detail(AgentStepKind kind, const Json& input)
{
    AgentStepDetail detail;
    switch (kind) {
    case AgentStepKind::Command: detail.Subject = CommandText(input); break;
    case AgentStepKind::Read:
    case AgentStepKind::Edit:
    case AgentStepKind::Write:
        detail.Subject = FilePath(input).value_or(QString());
        if (const auto stats = DiffStats(input)) {
            detail.Added = stats->first;
            detail.Removed = stats->second;
        }
        if (detail.Subject.isEmpty())
            if (const auto patch = PatchText(input))
                detail.Subject = FirstPatchedFile(*patch).value_or(QString());
        break;
    default: detail.Subject = Subject(kind, input, true); break;
    }
    return detail;
}

// Writes a node as text that does not depend on the order of object members, for StableHash to
// digest. An object with "b" as an empty array and "a" as an empty object gives "{a:{},b:[],}" in
// either order. Array items keep their order, since there it carries meaning. The result is not
// valid JSON, and any change to this form changes the ids that StepId derives.
void Canonical(const Json* node, std::string& out)
{
    if (!node) {
        out += "null";
    } else if (node->IsObject()) {
        std::vector<const Json::Member*> members;
        for (const Json::Member& member : node->Members())
            members.push_back(&member);
        // The stable sort keeps members with equal names in their original order, so the text
        // stays the same for the same input.
        std::stable_sort(members.begin(), members.end(),
                         [](const Json::Member* a, const Json::Member* b) { return a->Name < b->Name; });
        out += '{';
        for (const Json::Member* member : members) {
            out += member->Name;
            out += ':';
            Canonical(&member->Value, out);
            out += ',';
        }
        out += '}';
    } else if (node->IsArray()) {
        out += '[';
        for (const Json& item : node->Items()) {
            Canonical(&item, out);
            out += ',';
        }
        out += ']';
    } else {
        out += node->Write();
    }
}

QString ToolName(const Json& event)
{
    return Str(&event, "tool_name").value_or(QStringLiteral("Tool"));
}

} // namespace

// Compares whole names without regard to case, so "Bash" is a command but "mcp__files__read" is
// Other. New names in the table must be in lower case, because only the incoming name is lowered.
AgentStepKind KindOf(const std::optional<QString>& toolName)
{
    if (!toolName)
        return AgentStepKind::Other;
    static const std::pair<AgentStepKind, QStringList> table[] = {
        {AgentStepKind::Read, {"read", "read_file", "notebookread", "view_image"}},
        {AgentStepKind::Edit, {"edit", "multiedit", "edit_file", "str_replace", "apply_patch", "notebookedit"}},
        {AgentStepKind::Write, {"write", "write_file", "create_file"}},
        {AgentStepKind::Command,
         {"bash", "shell", "killbash", "killshell", "bashoutput", "powershell", "local_shell", "exec_command",
          "unified_exec"}},
        {AgentStepKind::Search, {"ls", "find", "grep", "glob", "search", "list_dir"}},
        {AgentStepKind::Web, {"webfetch", "websearch", "web_fetch", "web_search"}},
        {AgentStepKind::Task, {"task", "agent", "spawn_agent"}},
        {AgentStepKind::Question, {"askuserquestion", "request_user_input"}},
    };
    const QString lower = toolName->toLower();
    for (const auto& [kind, names] : table)
        if (names.contains(lower))
            return kind;
    return AgentStepKind::Other;
}

// Accepts the command as one string, as a list of arguments or under "cmd", in that order. An
// empty argument list gives an empty text without a look at "cmd".
QString CommandText(const Json& input)
{
    if (auto command = Str(&input, "command"))
        return *command;
    if (const Json* command = AgentJson::Array(&input, "command")) {
        QStringList parts;
        // One item that is not text rejects the whole list, so that no command is shown with a
        // part silently left out.
        bool allText = true;
        for (const Json& item : command->Items()) {
            const auto text = item.AsString();
            allText = allText && text;
            if (text)
                parts << QString::fromUtf8(text->data(), qsizetype(text->size()));
        }
        if (allText) {
            // Only shell, flag and script show the script alone; anything longer would hide what runs.
            if (parts.size() == 3) {
                // The directory and a Windows suffix are removed before the shell check. With
                // "bash.exe", "-c", "ls -la" the result is "ls -la", whereas "ssh", "host", "ls"
                // is no shell call and stays "ssh host ls".
                QString program = AgentJson::LastPathComponent(parts.front());
                if (program.size() > 3 && program.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
                    program.chop(4);
                if (IsShell(program))
                    return parts[2];
            }
            return parts.join(' ');
        }
    }
    return Str(&input, "cmd").value_or(QString());
}

// A description from the agent replaces the label and subject for commands and tasks: "npm test"
// described as "Run the tests" is titled "Run the tests", and without a description "Run npm
// test". Permission does not use this title, so its subject still shows the command itself.
QString Title(const QString& toolName, AgentStepKind kind, const Json& input)
{
    const QString subject = Subject(kind, input, false);
    QString label;
    switch (kind) {
    case AgentStepKind::Read: label = AgentText::Localize("Read"); break;
    case AgentStepKind::Edit: label = AgentText::Localize("Edit"); break;
    case AgentStepKind::Write: label = AgentText::Localize("Write"); break;
    case AgentStepKind::Command: label = AgentText::Localize("Run"); break;
    case AgentStepKind::Search: label = AgentText::Localize("Search"); break;
    case AgentStepKind::Web: label = AgentText::Localize("Fetch"); break;
    case AgentStepKind::Task: label = AgentText::Localize("Delegate"); break;
    case AgentStepKind::Question: label = AgentText::Localize("Ask"); break;
    case AgentStepKind::Other: label = PrettyToolName(toolName); break;
    }
    if (kind == AgentStepKind::Command || kind == AgentStepKind::Task)
        if (const auto description = Str(&input, "description"); description && !description->isEmpty())
            return *description;
    return subject.isEmpty() ? label : label + ' ' + subject;
}

// Gives added and removed lines, or nothing when the input holds no recognisable change, which
// differs from a change of 0 and 0. The most specific form is tried first. Replacements count
// whole blocks, not differing lines: two old lines replaced by three give 3 and 2, even if two of
// them are equal.
std::optional<std::pair<int, int>> DiffStats(const Json& input)
{
    // An empty list passes the check and gives 0 and 0; a list with any item that is not an object
    // is ignored and the other forms are tried.
    if (const Json* edits = AgentJson::Array(&input, "edits");
        edits && std::all_of(edits->Items().begin(), edits->Items().end(),
                             [](const Json& edit) { return edit.IsObject(); })) {
        int added = 0;
        int removed = 0;
        for (const Json& edit : edits->Items()) {
            added += Lines(Str(&edit, "new_string"));
            removed += Lines(Str(&edit, "old_string"));
        }
        return std::pair(added, removed);
    }
    if (input.Find("old_string") || input.Find("new_string"))
        return std::pair(Lines(Str(&input, "new_string")), Lines(Str(&input, "old_string")));
    // Whole file content counts as added only, as the input does not tell what was there before.
    if (const auto content = Str(&input, "content"))
        return std::pair(Lines(content), 0);
    if (const auto diff = Str(&input, "unified_diff"))
        return CountDiff(*diff);
    // The "input" field can hold text of any sort, so the patch marker is required before plus and
    // minus signs are counted.
    if (const auto patch = PatchText(input); patch && patch->contains(QStringLiteral("*** ")))
        return CountDiff(*patch);
    return std::nullopt;
}

// Keeps 16 of the 40 hex digits of the SHA-1, which is 64 bits. It serves to recognise equal
// input, and equal input gives the same value in every run.
QString StableHash(const Json* node)
{
    std::string text;
    Canonical(node, text);
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(text.data(), qsizetype(text.size())), QCryptographicHash::Sha1);
    return QString::fromLatin1(digest.toHex().left(16));
}

// Prefers an id from the event. Without one, the tool name and the input's hash stand in, so that
// two events about the same call agree on the id as long as both carry the same input. Repeated
// calls with identical input therefore share an id too.
QString StepId(const Json& event)
{
    if (auto id = Str(&event, "tool_use_id"))
        return *id;
    if (auto id = Str(&event, "call_id"))
        return *id;
    const QString name = Str(&event, "tool_name").value_or(QStringLiteral("tool"));
    const Json* input = AgentJson::Object(&event, "tool_input");
    return name + '-' + (input ? StableHash(input) : QString());
}

// The step starts as Running; Complete does not alter that state. An event without a tool name
// gives a step of kind Other titled "Tool".
AgentStep Step(const Json& event, Instant time)
{
    const QString name = ToolName(event);
    const Json& input = Input(event);
    const AgentStepKind kind = KindOf(Str(&event, "tool_name"));
    return AgentStep{.Id = StepId(event),
                     .Kind = kind,
                     .ToolName = name,
                     .Title = Title(name, kind, input),
                     .State = AgentStepState::Running,
                     .StartedAt = time,
                     .Detail = Detail(kind, input)};
}

// Collects what the user needs for a decision. Question and options are filled only for question
// tools, and the store's alert rules use the presence of a question to tell it from a plain
// approval.
std::shared_ptr<AgentPermissionRequest> Permission(const Json& event, Instant time)
{
    const QString name = ToolName(event);
    const Json& input = Input(event);
    const AgentStepKind kind = KindOf(Str(&event, "tool_name"));
    auto request = std::make_shared<AgentPermissionRequest>();
    if (kind == AgentStepKind::Question) {
        const Json* question = FirstQuestion(input);
        request->Question = Str(question, "question");
        // Options without a label are dropped, since there would be nothing to show for them; a
        // missing description is allowed.
        if (const Json* options = AgentJson::Array(question, "options"))
            for (const Json& option : options->Items())
                if (auto label = Str(&option, "label"))
                    request->Options.push_back({*label, Str(&option, "description")});
    }
    switch (kind) {
    case AgentStepKind::Read: request->Title = AgentText::Localize("Read file"); break;
    case AgentStepKind::Edit:
    case AgentStepKind::Write: request->Title = AgentText::Localize("Edit file"); break;
    case AgentStepKind::Command: request->Title = AgentText::Localize("Run command"); break;
    case AgentStepKind::Search: request->Title = AgentText::Localize("Search files"); break;
    case AgentStepKind::Web: request->Title = AgentText::Localize("Open the web"); break;
    case AgentStepKind::Task: request->Title = AgentText::Localize("Start a subagent"); break;
    case AgentStepKind::Question: request->Title = AgentText::Localize("Question"); break;
    case AgentStepKind::Other: request->Title = name; break;
    }
    request->Subject = Subject(kind, input, true);
    request->Description = Str(&input, "description");
    if (!request->Description)
        request->Description = Str(&input, "justification");
    // Read from the event itself, not from the tool input as the fields above.
    const Json* suggestions = AgentJson::Array(&event, "permission_suggestions");
    request->HasSuggestions = suggestions && !suggestions->Items().empty();
    request->CreatedAt = time;
    request->ToolName = name;
    return request;
}

// Any single sign of failure is enough: a response with success true and exit code 1 still counts
// as failed. A response that is missing or is not an object counts as no failure, because it says
// nothing either way.
bool ResponseFailed(const Json& event)
{
    const Json* response = AgentJson::Object(&event, "tool_response");
    if (!response)
        return false;
    if (AgentJson::Bool(response, "is_error") == true || AgentJson::Bool(response, "success") == false)
        return true;
    std::optional<std::int64_t> code = AgentJson::Int(response, "exit_code");
    if (!code)
        code = AgentJson::Int(response, "exitCode");
    return code && *code != 0;
}

// Works on a copy and leaves the passed step alone. Details from the call, such as the subject,
// are kept and only the line count or note is added; other kinds come back with their details as
// they were.
AgentStep Complete(const AgentStep& step, const Json& event)
{
    const Json* response = AgentJson::Object(&event, "tool_response");
    if (!response)
        return step;
    AgentStepDetail detail = step.Detail.value_or(AgentStepDetail());
    if (step.Kind == AgentStepKind::Read) {
        const Json* file = AgentJson::Object(response, "file");
        // The file's total is preferred to the number of lines read, and counting the returned
        // content is the last resort.
        std::optional<std::int64_t> count = AgentJson::Int(file, "totalLines");
        if (!count)
            count = AgentJson::Int(file, "numLines");
        // Clamped because the JSON number has 64 bits and could otherwise wrap round when narrowed
        // to int.
        if (count)
            detail.LineCount = int(std::clamp<std::int64_t>(*count, INT32_MIN, INT32_MAX));
        else if (const auto content = Str(file, "content"))
            detail.LineCount = int(content->count('\n')) + 1;
    } else if (step.Kind == AgentStepKind::Command) {
        std::optional<QString> output = Str(response, "stdout");
        if (!output)
            output = Str(response, "output");
        static const QRegularExpression breaks(QStringLiteral("[\r\n]"));
        // Splitting at either break character and skipping empty pieces handles both line end
        // styles and trailing breaks: "ok\r\n3 passed\r\n" leaves "3 passed" as the note. Output
        // with no text clears the note.
        const QStringList pieces = output.value_or(QString()).split(breaks, Qt::SkipEmptyParts);
        detail.Note = pieces.isEmpty() ? std::nullopt : std::optional(pieces.constLast());
    }
    AgentStep completed = step;
    completed.Detail = detail;
    return completed;
}

} // namespace VorleQuib::AgentStepFactory
