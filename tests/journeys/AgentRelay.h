#pragma once

#include "support/Journey.h"

#include <QDir>
#include <QFile>
#include <QProcess>

// The coding agents' side of a journey: the agents' folders in the throw-away home, Claude connected from the
// settings window, and the relay that the program installed, run as the agent runs it with one hook event.
namespace VorleQuib::Testing {

inline QString ClaudeFolder()
{
    return qEnvironmentVariable("CLAUDE_CONFIG_DIR");
}

inline QString CodexFolder()
{
    return qEnvironmentVariable("CODEX_HOME");
}

/// A file of this system as the program names it in a hook's event.
inline QString InEvent(const QString& path)
{
    return Journey::ProgramPath(path).replace('\\', '/');
}

/// The program with the throw-away home's agent folders, as the program under Wine names them too.
inline JourneyOptions AgentOptions(const QStringList& arguments, const QString& dataHome = {})
{
    return {.Arguments = arguments,
            .Environment = {{"CLAUDE_CONFIG_DIR", Journey::ProgramPath(ClaudeFolder())},
                            {"CODEX_HOME", Journey::ProgramPath(CodexFolder())}},
            .DataHome = dataHome};
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The relay that the program installed, started as the agent starts it, with the event on its input.
class Relay {
public:
    Relay(const Journey& journey, const QString& event)
    {
        if (Journey::UnderWine())
            process_.start("wine", {journey.DataFolder() + "/bin/Calvetra.exe", "claude"});
        else
            process_.start(journey.DataFolder() + "/bin/Calvetra", {"claude"});
        process_.write(event.toUtf8());
        process_.closeWriteChannel();
    }
    ~Relay()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }

    bool Running() const { return process_.state() == QProcess::Running; }
    /// As when the agent is stopped while its call waits.
    void Kill()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    /// What it printed once it ended; throws when it has not ended in time.
    QByteArray Output(int milliseconds = 20000)
    {
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(milliseconds))
            throw std::runtime_error("the relay is still waiting");
        EXPECT_EQ(process_.exitCode(), 0);
        return process_.readAllStandardOutput();
    }

private:
    QProcess process_;
};

inline QString Event(const QString& name, const QString& rest = {})
{
    return QStringLiteral(R"({"hook_event_name":"%1","session_id":"journey-1","cwd":"%2"%3})")
        .arg(name, InEvent(QDir::homePath() + "/shop"), rest.isEmpty() ? QString() : "," + rest);
}

/// Connects Claude from its row of the settings window.
inline void ConnectClaude(Journey& journey)
{
    journey.Click("Connect Claude Code");
    if (!journey.WaitFor(
            [&] { return ReadFile(ClaudeFolder() + "/settings.json").contains("VorleQuib/bin/Calvetra"); }))
        throw std::runtime_error("Claude was not connected: " + journey.Log().join('\n').toStdString());
}

} // namespace VorleQuib::Testing
