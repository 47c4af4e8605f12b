#include "VorleQuib.Platform/Startup/StartupRegistration.h"

#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Log.h"

#include <QDir>
#include <QFile>

namespace VorleQuib {

namespace {

/// "VorleQuib.desktop" in the user's autostart folder, which the desktop starts at login.
QString EntryPath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + "/.config";
    return config + "/autostart/VorleQuib.desktop";
}

/// The command as the Exec key of a desktop entry spells it: inside the quotes ", `, $ and \ take a backslash,
/// and the key's value doubles every backslash and every % again.
QString ExecValue(const QString& executable)
{
    QString quoted;
    for (const QChar c : executable) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    return quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("%%"));
}

struct Entry {
    QStringList Lines;
    /// The index of the Exec line of the [Desktop Entry] group; -1 when there is none.
    int Exec = -1;
    bool Hidden = false;
};

/// Nothing when there is no entry, or it cannot be read (logged, and given to `error` when there is one).
std::optional<Entry> ReadEntry(QString* error = nullptr)
{
    try {
        const auto bytes = Files::Read(EntryPath());
        if (!bytes)
            return std::nullopt;
        Entry entry;
        entry.Lines = QString::fromUtf8(*bytes).split(u'\n');
        bool inMainGroup = false;
        for (int index = 0; index < entry.Lines.size(); ++index) {
            const QString line = entry.Lines[index].trimmed();
            if (line.startsWith(u'['))
                inMainGroup = line == u"[Desktop Entry]";
            else if (inMainGroup && line.section(u'=', 0, 0).trimmed() == u"Exec")
                entry.Exec = index;
            else if (inMainGroup && line.section(u'=', 0, 0).trimmed() == u"Hidden")
                entry.Hidden = line.section(u'=', 1).trimmed() == u"true";
        }
        return entry;
    } catch (const FileError& failure) {
        Log::Info("launch at login: reading {0} failed: {1}", EntryPath(), failure.what());
        if (error)
            *error = QString::fromUtf8(failure.what());
        return std::nullopt;
    }
}

/// Empty when written; otherwise the failure, which is logged.
QString WriteEntry(const QStringList& lines)
{
    try {
        Files::Replace(EntryPath(), lines.join(u'\n').toUtf8());
        return {};
    } catch (const FileError& error) {
        Log::Info("launch at login: writing {0} failed: {1}", EntryPath(), error.what());
        return QString::fromUtf8(error.what());
    }
}

class AutostartRegistration : public StartupRegistration {
public:
    explicit AutostartRegistration(const QString& executable) : exec_("Exec=" + ExecValue(executable)) {}

    Reading Read() const override
    {
        Reading reading;
        const auto entry = ReadEntry(&reading.Error);
        reading.Enabled = entry && entry->Exec >= 0 && !entry->Hidden;
        return reading;
    }

    bool SetEnabled(bool enabled) override
    {
        if (enabled) {
            const QString error = WriteEntry({"[Desktop Entry]", "Type=Application", "Name=VorleQuib", exec_,
                                              "X-GNOME-Autostart-enabled=true", ""});
            if (!error.isEmpty())
                lastError_ = error;
            return error.isEmpty();
        }
        if (!QFile::exists(EntryPath()))
            return true;
        QFile file(EntryPath());
        if (file.remove())
            return true;
        Log::Info("launch at login: removing {0} failed: {1}", EntryPath(), file.errorString());
        lastError_ = file.errorString();
        return false;
    }

    QString LastError() const override { return lastError_; }

    void Refresh() override
    {
        auto entry = ReadEntry();
        if (!entry || entry->Exec < 0 || entry->Lines[entry->Exec].trimmed() == exec_)
            return;
        entry->Lines[entry->Exec] = exec_;
        if (WriteEntry(entry->Lines).isEmpty())
            Log::Info("launch at login: now starts {0}", exec_.mid(5));
    }

private:
    QString exec_;
    QString lastError_;
};

} // namespace

std::unique_ptr<StartupRegistration> StartupRegistration::Create(const QString& executable)
{
    return std::make_unique<AutostartRegistration>(executable);
}

} // namespace VorleQuib
