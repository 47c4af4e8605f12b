#include "VorleQuib.Core/Agents/CalvetraInstaller.h"

#include "VorleQuib.Core/Agents/AgentJson.h"
#include "VorleQuib.Core/Agents/AgentModel.h"
#include "VorleQuib.Core/Agents/AgentText.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace VorleQuib {

/// The line break of this system's text files.
std::string_view ConfigNewLine();

namespace {

QString FromEnvironment(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.trimmed().isEmpty() ? fallback : value;
}

bool IsOurs(const Json& hook)
{
    const std::optional<std::string_view> command = hook["command"].AsString();
    return hook.IsObject() && command && command->find(CalvetraInstaller::Marker) != std::string_view::npos;
}

bool IsBlank(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

} // namespace

CalvetraPaths CalvetraPaths::Default()
{
    const QString home = QDir::homePath();
    return {FromEnvironment("CLAUDE_CONFIG_DIR", home + "/.claude"),
            FromEnvironment("CODEX_HOME", home + "/.codex"), AppPaths::Data("bin/" + RelayFileName())};
}

QString CalvetraPaths::Config(AgentKind kind) const
{
    return kind == AgentKind::Codex ? QDir(CodexDirectory).filePath("hooks.json")
                                    : QDir(ClaudeDirectory).filePath("settings.json");
}

CalvetraInstallException::CalvetraInstallException(const QString& path)
    : Error(
          AgentText::Format(QStringLiteral("{0} isn't valid JSON, so VorleQuib Pro left it untouched."), path)),
      Path(path)
{
}

namespace CalvetraInstaller {

std::vector<Spec> Specs(AgentKind kind)
{
    if (kind == AgentKind::Codex)
        return {{"SessionStart"}, {"UserPromptSubmit"},
                {"PreToolUse"},   {"PermissionRequest", std::nullopt, 86400},
                {"PostToolUse"},  {"Stop"}};
    return {{"SessionStart"},
            {"UserPromptSubmit"},
            {"PreToolUse", "*"},
            {"PermissionRequest", "*", 86400},
            {"PostToolUse", "*"},
            {"Notification"},
            {"Stop"},
            {"SessionEnd"}};
}

QString Command(AgentKind kind, const QString& relayPath)
{
    QString path = relayPath;
    path.replace('\\', '/');
    return '"' + path + "\" " + (kind == AgentKind::Codex ? "codex" : "claude");
}

Json RemovingOurs(const Json& config)
{
    Json copy = config;
    Json* hooks = copy.Find("hooks");
    if (!copy.IsObject() || !hooks || !hooks->IsObject())
        return copy;
    std::vector<std::string> names;
    for (const Json::Member& member : hooks->Members())
        names.push_back(member.Name);
    for (const std::string& name : names) {
        Json* entries = hooks->Find(name);
        if (!entries->IsArray())
            continue;
        Json::Array kept;
        for (const Json& entry : entries->Items()) {
            const Json* inner = entry.IsObject() ? entry.Find("hooks") : nullptr;
            if (!inner || !inner->IsArray()) {
                kept.push_back(entry);
                continue;
            }
            Json::Array left;
            for (const Json& hook : inner->Items())
                if (!IsOurs(hook))
                    left.push_back(hook);
            if (left.empty())
                continue;
            Json trimmed = entry;
            trimmed.Set("hooks", std::move(left));
            kept.push_back(std::move(trimmed));
        }
        if (kept.empty())
            hooks->Remove(name);
        else
            *entries = std::move(kept);
    }
    if (hooks->Members().empty())
        copy.Remove("hooks");
    return copy;
}

Json Installing(AgentKind kind, const Json& config, const QString& relayPath)
{
    Json root = RemovingOurs(config);
    if (!root.IsObject())
        root = Json::Object{};
    const Json* existing = root.Find("hooks");
    Json hooks = existing && existing->IsObject() ? *existing : Json(Json::Object{});
    const std::string command = Command(kind, relayPath).toStdString();
    for (const Spec& spec : Specs(kind)) {
        const std::string event = spec.Event.toStdString();
        const Json* found = hooks.Find(event);
        Json entries = found && found->IsArray() ? *found : Json(Json::Array{});
        Json entry = Json::Object{
            {"hooks",
             Json::Array{Json::Object{{"type", "command"}, {"command", command}, {"timeout", spec.Timeout}}}}};
        if (spec.Matcher)
            entry.Set("matcher", spec.Matcher->toStdString());
        entries.Append(std::move(entry));
        hooks.Set(event, std::move(entries));
    }
    root.Set("hooks", std::move(hooks));
    return root;
}

std::string Serialize(const Json& config)
{
    return config.Write({.Indented = true, .NewLine = ConfigNewLine(), .EscapesAll = false}) + "\n";
}

void MutateConfig(const QString& path, const std::function<Json(Json)>& change)
{
    Json config = Json::Object{};
    const std::optional<QByteArray> bytes = Files::Read(path);
    if (bytes && !bytes->isEmpty() && !IsBlank(*bytes)) {
        std::string_view text(bytes->constData(), std::size_t(bytes->size()));
        if (text.size() > 2 && text.starts_with("\xEF\xBB\xBF"))
            text.remove_prefix(3);
        std::optional<Json> parsed = AgentJson::ParseObject(text);
        if (!parsed)
            throw CalvetraInstallException(path);
        config = std::move(*parsed);
        const QString backup = path + ".vorlequib-backup";
        if (!QFileInfo::exists(backup)) {
            // Whole or not at all, since a backup is never written again: one cut short by a crash or a full
            // disk would stand for the user's file for good. The configuration may hold secrets, so only its
            // owner may read the backup. A failure only costs the backup.
            try {
                Files::Replace(backup, *bytes, Files::Access::OwnerOnly);
            } catch (const FileError&) {
            }
        }
    }
    const std::string text = Serialize(change(std::move(config)));
    // An editor or the agent may hold the file for a moment.
    for (int retry = 0;; ++retry) {
        try {
            Files::Replace(path, QByteArrayView(text.data(), qsizetype(text.size())));
            return;
        } catch (const FileError&) {
            if (retry >= 4)
                throw;
            QThread::msleep(60 * (retry + 1));
        }
    }
}

bool IsConnected(AgentKind kind, const CalvetraPaths& paths)
{
    try {
        const std::optional<QByteArray> bytes = Files::Read(paths.Config(kind));
        return bytes && bytes->contains(Marker);
    } catch (const FileError&) {
        return false;
    }
}

void Connect(AgentKind kind, const CalvetraPaths& paths)
{
    MutateConfig(paths.Config(kind),
                 [&](Json config) { return Installing(kind, config, paths.HookExecutable); });
}

void Disconnect(AgentKind kind, const CalvetraPaths& paths)
{
    MutateConfig(paths.Config(kind), [](Json config) { return RemovingOurs(config); });
}

void SyncInstalledHooks(const std::vector<AgentKind>& kinds, const CalvetraPaths& paths)
{
    std::vector<AgentKind> seen;
    for (const AgentKind kind : kinds) {
        if (std::find(seen.begin(), seen.end(), kind) != seen.end())
            continue;
        seen.push_back(kind);
        const QString folder = kind == AgentKind::Codex ? paths.CodexDirectory : paths.ClaudeDirectory;
        if (!QFileInfo(folder).isDir() || IsConnected(kind, paths))
            continue;
        try {
            Connect(kind, paths);
        } catch (const Error& error) {
            // A file that is not JSON, or cannot be written, waits for the user.
            Log::Info("agents: the hooks of {0} were not written again: {1}", AgentName(kind), error.what());
        }
    }
}

bool SameContents(const QString& first, const QString& second)
{
    QFile a(first);
    QFile b(second);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    while (!a.atEnd()) {
        const QByteArray left = a.read(65536);
        if (left != b.read(65536))
            return false;
    }
    return true;
}

void TryDelete(const QString& path)
{
    QFile::remove(path);
}

bool InstallHookExecutable(const QString& source, const QString& target)
{
    const QString old = target + ".old";
    TryDelete(old);
    bool movedAside = false;
    if (QFileInfo::exists(target)) {
        if (SameContents(source, target))
            return true;
        TryDelete(old);
        if (!QFile::rename(target, old))
            return false;
        movedAside = true;
    }
    QDir().mkpath(QFileInfo(target).path());
    if (!QFileInfo::exists(source) || !QFile::copy(source, target)) {
        // The configured hook command must not point at nothing or at half a file.
        TryDelete(target);
        if (movedAside)
            QFile::rename(old, target);
        return false;
    }
    TryDelete(old);
    return true;
}

} // namespace CalvetraInstaller
} // namespace VorleQuib
