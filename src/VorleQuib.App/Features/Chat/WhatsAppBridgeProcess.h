#pragma once

#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Chat/WhatsAppStore.h"

#include <QObject>

#include <functional>
#include <memory>

namespace VorleQuib {

class ChildProcess;
struct ProcessEnd;

struct WhatsAppBridgeStart {
    QString Executable;
    /// The bridge's own folder: its session database and media caches.
    QString StoreFolder;
    QStringList ExtraArguments;
    /// How long a stopped run may take to end before it is ended by force.
    Seconds StopGrace = 8s;
    /// How long a run may live on after closing its output before its exit is reported, with -1.
    Seconds OutputGrace = 5s;
};

/// One run of the chat bridge program: it reads the bridge's event lines and hands them on, writes command
/// lines, and ends the run politely, by force as the last resort. Used on the UI thread; the callbacks arrive
/// there, the exit exactly once, after the last line.
class WhatsAppBridgeProcess : public QObject, public IWhatsAppBridge {
public:
    /// "WhatsApp" beside the program's own files.
    static QString ExecutablePath();
    /// "WhatsApp" in the data folder.
    static QString StoreFolder();
    static QString AppVersion();

    WhatsAppBridgeProcess(WhatsAppBridgeStart start, std::function<void(const WhatsAppBridgeLine&)> line,
                          std::function<void(int)> exited);
    ~WhatsAppBridgeProcess() override;

    /// Creates the store folder, owner-only, and starts the bridge. Throws FileError when the executable or the
    /// folder is missing and cannot be made.
    void Start();

    bool IsRunning() const override;
    void Send(const WhatsAppCommand& command) override;
    void Stop() override;

private:
    void Read(const QString& text);
    void OutputClosed();
    void Ended(const ProcessEnd& end);
    void ReportExit(int code);

    WhatsAppBridgeStart start_;
    std::function<void(const WhatsAppBridgeLine&)> line_;
    std::function<void(int)> exited_;
    std::unique_ptr<ChildProcess> process_;
    bool inputClosed_ = false;
    bool hasExited_ = false;
    Timer kill_;
    Timer outputGrace_;
};

} // namespace VorleQuib
