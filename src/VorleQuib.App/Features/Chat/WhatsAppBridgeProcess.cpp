/*
 * Runs the bridge program as a child process and talks to it in lines: its output is parsed and
 * handed to the line callback, and each command goes out as one line of JSON. Start must come
 * first, since Send and Stop do nothing while there is no running process. A run can end in two
 * ways, by the process ending or by its output closing, and both lead to ReportExit, which lets
 * only the first one through.
 */
#include "VorleQuib.App/Features/Chat/WhatsAppBridgeProcess.h"

#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Chat/WhatsAppBridgeFiles.h"
#include "VorleQuib.Core/Updates/ProgramVersion.h"
#include "VorleQuib.Platform/Process/ChildProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace VorleQuib {

namespace {

/// The folder holds the account's keys: where the system has permission bits, only its owner may enter it.
void CreateOwnerOnly(const QString& folder)
{
    // A folder that already exists keeps the permissions it has; the owner-only bits are given
    // only to a new one.
    if (QFileInfo(folder).isDir())
        return;
    // The parents get ordinary permissions. Only the last folder is closed to others, and mkdir
    // sets its bits as it creates it.
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent) || !QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw FileError("Couldn't create the folder " + QDir::toNativeSeparators(folder) + ".");
}

} // namespace

QString WhatsAppBridgeProcess::ExecutablePath()
{
    return AppPaths::Program("WhatsApp/" + BridgeFileName());
}

QString WhatsAppBridgeProcess::StoreFolder()
{
    return AppPaths::Data("WhatsApp");
}

QString WhatsAppBridgeProcess::AppVersion()
{
    return ProgramVersion();
}

WhatsAppBridgeProcess::WhatsAppBridgeProcess(WhatsAppBridgeStart start,
                                             std::function<void(const WhatsAppBridgeLine&)> line,
                                             std::function<void(int)> exited)
    : start_(std::move(start)), line_(std::move(line)), exited_(std::move(exited))
{
}

WhatsAppBridgeProcess::~WhatsAppBridgeProcess() = default;

void WhatsAppBridgeProcess::Start()
{
    if (!QFileInfo(start_.Executable).isFile())
        throw FileError("The chat bridge " + QDir::toNativeSeparators(start_.Executable) + " is missing.");
    CreateOwnerOnly(start_.StoreFolder);

    ProcessStart start;
    start.Program = start_.Executable;
    start.Arguments = QStringList{"--store", start_.StoreFolder, "--app-version", AppVersion(), "--keep-ogg"} +
                      start_.ExtraArguments;
    start.WorkingFolder = start_.StoreFolder;
    start.WatchOutputEnd = true;
    process_ = ChildProcess::Start(start);
    connect(process_.get(), &ChildProcess::OutputLine, this, &WhatsAppBridgeProcess::Read);
    // Standard error carries nothing of the protocol.
    connect(process_.get(), &ChildProcess::OutputClosed, this, &WhatsAppBridgeProcess::OutputClosed);
    connect(process_.get(), &ChildProcess::Ended, this, &WhatsAppBridgeProcess::Ended);
    Log::Info("whatsapp: bridge started (pid {0})", process_->Id());
}

bool WhatsAppBridgeProcess::IsRunning() const
{
    // An exit reported after the output grace counts as the end, even if the process still lives;
    // Send and Stop then do nothing.
    return process_ && !hasExited_ && process_->IsRunning();
}

void WhatsAppBridgeProcess::Read(const QString& text)
{
    if (text.isEmpty())
        return;
    if (const auto line = WhatsAppBridgeLine::Parse(text))
        line_(*line);
    else
        Log::Info("whatsapp: unreadable line from the bridge ({0} chars)", text.size());
}

void WhatsAppBridgeProcess::Send(const WhatsAppCommand& command)
{
    if (!IsRunning() || inputClosed_)
        return;
    // One write a line, so that lines never interleave.
    if (!process_->Write(command.ToJson().toUtf8() + '\n'))
        Log::Info("whatsapp: couldn't write to the bridge");
}

void WhatsAppBridgeProcess::Stop()
{
    if (!IsRunning())
        return;
    // The quit command has to go out before inputClosed_ is set, because Send drops every command
    // after that.
    Send(WhatsAppCommand("quit"));
    inputClosed_ = true;
    process_->CloseInput();
    kill_.Start(start_.StopGrace, [this] {
        if (IsRunning())
            process_->KillTree();
    });
}

void WhatsAppBridgeProcess::OutputClosed()
{
    // A bridge that says nothing more is as good as gone, also when it lingers.
    outputGrace_.Start(start_.OutputGrace, [this] { ReportExit(-1); });
}

void WhatsAppBridgeProcess::Ended(const ProcessEnd& end)
{
    // An end without an exit code is reported as -1, the same value as for a run that outlived its
    // closed output.
    ReportExit(end.ExitCode.value_or(-1));
}

void WhatsAppBridgeProcess::ReportExit(int code)
{
    if (hasExited_)
        return;
    // The flag is set and both timers are stopped before the callback, so code called from there
    // already finds IsRunning false and no timer can report or kill later.
    hasExited_ = true;
    kill_.Stop();
    outputGrace_.Stop();
    exited_(code);
}

} // namespace VorleQuib
