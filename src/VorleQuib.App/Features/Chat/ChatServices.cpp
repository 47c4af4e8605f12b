#include "VorleQuib.App/Features/Chat/ChatServices.h"

#include "VorleQuib.App/Features/Chat/MessageAudioPlayer.h"
#include "VorleQuib.App/Features/Chat/MessagesStore.h"
#include "VorleQuib.App/Features/Chat/WhatsAppBridgeProcess.h"
#include "VorleQuib.App/Features/LiveActivities/LiveActivityCenter.h"
#include "VorleQuib.App/Features/Productivity/DispatcherScheduler.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"
#include "VorleQuib.Platform/ChatApp/ChatApp.h"
#include "VorleQuib.Platform/Shell/ShellOpen.h"
#include "VorleQuib.Platform/VoiceNotes/VoiceNoteFiles.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace VorleQuib::ChatServices {

namespace {

DispatcherScheduler& Scheduler()
{
    static DispatcherScheduler scheduler;
    return scheduler;
}

} // namespace

WhatsAppSystem System()
{
    WhatsAppSystem system;
    system.BridgeExists = [] { return QFileInfo(WhatsAppBridgeProcess::ExecutablePath()).isFile(); };
    system.Launch = [](const QStringList& extra, std::function<void(const WhatsAppBridgeLine&)> line,
                       std::function<void(int)> exited) -> std::unique_ptr<IWhatsAppBridge> {
        auto process = std::make_unique<WhatsAppBridgeProcess>(
            WhatsAppBridgeStart{WhatsAppBridgeProcess::ExecutablePath(), WhatsAppBridgeProcess::StoreFolder(),
                                extra},
            std::move(line), std::move(exited));
        process->Start();
        return process;
    };
    system.OpenUri = [](const QString& uri) {
        if (const auto failure = ShellOpen::Open({uri}))
            throw Error(*failure);
    };
    system.ChatAppInstalled = [] { return ChatApp::Installed(); };
    system.ChatAppInFront = [] { return ChatApp::IsChatProgram(ChatApp::ForegroundProgram()); };
    system.WebClientAddress = [] { return ServiceAddresses().Get(WebClientService).toString(); };
    return system;
}

WhatsAppStore& Connection()
{
    static WhatsAppStore* store = [] {
        ServiceAddresses().AddDefault(WebClientService, QUrl("https://web.whatsapp.com/"));
        return new WhatsAppStore(System(), Scheduler());
    }();
    // The card's store is made with this one, so it joins once this one exists; it asks for this one meanwhile.
    static bool joined = false;
    if (!joined) {
        joined = true;
        store->SetInbox(&Messages());
    }
    return *store;
}

MessageVoiceRecorder& Recorder()
{
    static auto* recorder = new MessageVoiceRecorder({
        [] { return Connection().CardSettings().Microphone; },
        [] { return MicrophoneDenied(); },
        [] { return RecordingsFolder(); },
    });
    return *recorder;
}

MessageAudioPlayer& Player()
{
    static auto* player = new MessageAudioPlayer();
    return *player;
}

void PickFile(QWidget* owner, std::function<void(std::optional<QString>)> done)
{
    // Shown without a loop of its own: the answer comes through its signals, exactly once.
    auto* dialog = new QFileDialog(owner, QString(), QString(), "*");
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto answered = std::make_shared<bool>(false);
    const auto answer = [done = std::move(done), answered](std::optional<QString> path) {
        if (!std::exchange(*answered, true))
            done(std::move(path));
    };
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [answer](const QString& path) { answer(path); });
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [answer] { answer(std::nullopt); });
    // A dialog that goes with its owner (the overlay's window made again for another display) picked nothing;
    // the answer waits for a later turn, when the owner is gone whole.
    QObject::connect(dialog, &QObject::destroyed, qApp, [answer] {
        QMetaObject::invokeMethod(
            qApp, [answer] { answer(std::nullopt); }, Qt::QueuedConnection);
    });
    dialog->open();
}

MessagesStore& Messages()
{
    static MessagesStore* store = [] {
        return new MessagesStore({
            Connection(),
            Recorder(),
            Player(),
            Scheduler(),
            VorleQuib::Now,
            [](bool shown) {
                auto& active = LiveActivityCenter::Instance().Active();
                if (shown)
                    active.Show(LiveActivity::Message);
                else
                    active.Hide(LiveActivity::Message);
            },
            [] { LiveActivityCenter::Instance().Invalidate(); },
            PickFile,
        });
    }();
    return *store;
}

} // namespace VorleQuib::ChatServices
