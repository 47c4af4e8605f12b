#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.Core/Basics/Guid.h"
#include "VorleQuib.Core/Timers/FocusMusicPlaylist.h"
#include "VorleQuib.Ui/Core/Event.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <optional>

namespace VorleQuib {

class FeatureHost;
class QuibTimersStore;
class TextBlock;
class TextBox;
struct TimerEntry;

/// The full-panel route "timer": one timer large, with its controls and a focus mode in which the panel stays
/// on it and the other workspaces are refused. UI thread only.
namespace TimerRoute {

inline const QString Name = QStringLiteral("timer");

/// The timer the route was opened for; none shows the primary timer.
inline std::optional<Guid> SelectedTimerId;

void Register(FeatureHost& host);
/// After every change of the timers, with whether focus mode is on.
void SyncFocus(bool focus);
/// Whether focus mode was on at the last synchronisation.
bool FocusShown();
/// Whether focus music shows beside the timer: focus mode is on and the settings ask for it.
bool MusicShown();
/// The focus music chosen at the last synchronisation; none without music or with a link that does not parse.
const std::optional<FocusMusicPlaylist>& CurrentPlaylist();
/// Raised when the music is shown or hidden, or another playlist is chosen.
Event<>& MusicChanged();
void Close();

} // namespace TimerRoute

/// What the route shows. It builds its content again only when the kind of content changes, and otherwise
/// refreshes the countdown twice a second.
class TimerRouteView : public Grid {
public:
    TimerRouteView(QuibTimersStore& store, const WorkspaceContext& context);

    /// In focus mode the focused timer, else the one the route was opened for, else the primary one.
    const TimerEntry* Selected() const;
    void Refresh();

private:
    void Tick();
    void ShowRemaining(const TimerEntry& timer);
    void Release();

    Element* Hero(const TimerEntry& timer);
    Element* ExpiredHero(const TimerEntry& timer);
    Element* Readout(const TimerEntry& timer, double size);
    Element* Confirmation(const Guid& id);
    Element* Unavailable();
    Element* ExitFocusButton();
    bool WithMusicShown() const;
    Element* WithMusic(Element* content);
    TextBlock* NewCountdown();

    QuibTimersStore& store_;
    IVorleHost& window_;
    QString key_;
    TextBlock* countdown_ = nullptr;
    TextBox* nameBox_ = nullptr;
    std::optional<Guid> confirming_;
    bool held_ = false;
    ScopedConnection music_;
};

} // namespace VorleQuib
