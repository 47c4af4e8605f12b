/*
 * Gives the chat tests a real WhatsAppStore and MessagesStore joined to a fake bridge, a manual
 * scheduler and a clock that moves only on request. Incoming traffic goes from Say through the
 * captured line callback into the connection and on to the message store; outgoing commands end up
 * as JSON in written. Time passes through Elapse, which advances now and runs the matching
 * scheduled calls.
 */
#pragma once

#include "VorleQuib.App/Features/Chat/MessageAudioPlayer.h"
#include "VorleQuib.App/Features/Chat/MessagesStore.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "support/ManualScheduler.h"
#include "support/Support.h"

namespace VorleQuib::CardTesting {

/// A connected bridge that keeps what it was sent.
struct Bridge : IWhatsAppBridge {
    // Points at the fixture's list, which the bridge does not own. The list outlives the bridge
    // because it is declared before the connection.
    QStringList* Written;
    explicit Bridge(QStringList* written) : Written(written) {}
    bool IsRunning() const override { return true; }
    void Send(const WhatsAppCommand& command) override { Written->append(command.ToJson()); }
    void Stop() override {}
};

class Card : public testing::Test {
protected:
    Card()
    {
        settings->Edit<WhatsAppSettings>(WhatsAppSettings::Key, [](WhatsAppSettings& s) {
            s.Enabled = s.RiskAccepted = true;
            s.LinkedPhone = "+49";
        });
        WhatsAppSystem system;
        system.BridgeExists = [] { return true; };
        // The store hands over its line callback when it launches the bridge. Keeping it is what
        // makes Say work, so Say must not be called before Start has launched.
        system.Launch = [this](const QStringList&, auto line, auto) -> std::unique_ptr<IWhatsAppBridge> {
            bridgeLine = line;
            return std::make_unique<Bridge>(&written);
        };
        system.ChatAppInFront = [this] { return inFront; };
        system.ChatAppInstalled = [] { return true; };
        connection = std::make_unique<WhatsAppStore>(std::move(system), scheduler);
        connection->Start(*settings);
        Say(R"({"type":"state","state":"connected","phone":"+49"})");
        store = std::make_unique<MessagesStore>(
            MessagesStore::Services{*connection,
                                    recorder,
                                    player,
                                    scheduler,
                                    [this] { return now; },
                                    [this](bool shown) { activityShown = shown; },
                                    {},
                                    [this](QWidget*, auto done) { done(picked); }});
        // The inbox is a plain pointer, set once the store exists. Messages said before this would
        // not reach it.
        connection->SetInbox(store.get());
    }

    // The parse result is dereferenced unchecked, so the text must be a valid bridge line.
    void Say(const char* json) { bridgeLine(*WhatsAppBridgeLine::Parse(QString::fromUtf8(json))); }

    void Arrive(const QString& chat, const QString& id)
    {
        Say(QString(R"({"type":"message","id":"%1","chat":"%2","senderName":"Ana","kind":"text","text":"t"})")
                .arg(id, chat)
                .toUtf8()
                .constData());
    }

    /// Runs the live calls scheduled for exactly this delay, as if it had passed.
    void Elapse(Seconds delay)
    {
        // The clock moves first, so that the actions already see the later time.
        now += ToTicks(delay);
        // Iterates over a copy, since an action may schedule further calls and change the list.
        // Those new calls wait for the next Elapse.
        const auto calls = scheduler.calls;
        for (const auto& call : calls)
            if (!call->Cancelled && std::abs((call->Delay - delay).count()) < 1e-9) {
                // Marked before it runs, so a later Elapse with the same delay does not run it
                // again.
                call->Cancelled = true;
                call->Action();
            }
    }

    void SetPresentation(MessagePresentation presentation)
    {
        settings->Edit<MessagesSettings>(MessagesSettings::Key,
                                         [&](MessagesSettings& s) { s.Presentation = presentation; });
    }

    TempFolder folder;
    std::unique_ptr<SettingsStore> settings = SettingsStore::Load(folder.Path("settings.json"));
    ManualScheduler scheduler;
    QStringList written;
    std::function<void(const WhatsAppBridgeLine&)> bridgeLine;
    bool inFront = false;
    bool activityShown = false;
    std::optional<QString> picked;
    Instant now = Instant(std::chrono::seconds(1'900'000'000));
    std::unique_ptr<WhatsAppStore> connection;
    /// The desktop's default microphone, allowed.
    MessageVoiceRecorder recorder{
        {[] { return QString(); }, [] { return false; }, [this] { return folder.Path("Voice"); }}};
    MessageAudioPlayer player;
    // Declared last and so destroyed first, while the connection, recorder, player and scheduler
    // it refers to still exist.
    std::unique_ptr<MessagesStore> store;
};

} // namespace VorleQuib::CardTesting
