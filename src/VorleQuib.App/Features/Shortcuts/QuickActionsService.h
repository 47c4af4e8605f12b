#pragma once

#include "VorleQuib.Core/Shortcuts/QuickAction.h"
#include "VorleQuib.Platform/QuickSettings/SystemSwitches.h"
#include "VorleQuib.Platform/Radios/Radios.h"

#include <QObject>

#include <map>

namespace VorleQuib {

/// The quick switches of the shortcuts widget: reads whether each is on, follows the changes that the system
/// announces, and carries out a tap. Wi-Fi and Bluetooth radios are switched here; live captions are started
/// or closed; everything else, and a switch the system refuses, opens its settings page. UI thread only.
class QuickActionsService : public QObject {
    Q_OBJECT
public:
    /// What the service asks of the system; tests hand in their own.
    struct System {
        std::unique_ptr<Radios> RadioList;
        std::function<std::unique_ptr<EnergySaverMonitor>()> EnergySaver;
        /// Called off the UI thread; they throw SystemSwitchError.
        std::function<bool()> AirplaneModeOn;
        std::function<int()> LiveCaptionsProcesses;
        std::function<void()> ToggleLiveCaptions;
        /// Nothing when the page opened, else the reason.
        std::function<std::optional<QString>(const QString& uri)> OpenPage;
        /// The time the captions program has to start or close before it is read again.
        Seconds CaptionsSettle = 1.2s;

        static System Real();
    };

    explicit QuickActionsService(System system);

    static QuickActionsService& Instance();

    /// An action without an entry is off.
    const std::map<QuickAction, bool>& State() const { return state_; }
    bool IsOn(QuickAction action) const;

    /// Reads every switch anew, in the background; a call while one runs is ignored.
    void Refresh();
    /// Carries the action out in the background, then reads the switches again.
    void Run(QuickAction action);

signals:
    /// After State changed.
    void Changed();

private:
    void ReadRadios(std::function<void()> done);
    void ReadEvents();
    void ReadSystem(std::function<void()> done = {});
    void Apply(const std::map<QuickAction, bool>& values);
    bool RadioOn(RadioKind kind) const;
    bool EnergySaverOn() const;
    void ToggleRadio(RadioKind kind, std::function<void(bool)> done,
                     std::function<void(const QString&)> failed);
    void ToggleLiveCaptions(std::function<void(bool)> done);
    void OpenSettings(QuickAction action);
    void Fail(QuickAction action, const QString& message);

    System system_;
    std::unique_ptr<EnergySaverMonitor> energySaver_;
    std::map<RadioKind, std::vector<std::shared_ptr<Radio>>> radios_;
    std::map<QuickAction, bool> state_;
    bool started_ = false;
    bool refreshing_ = false;
};

} // namespace VorleQuib
