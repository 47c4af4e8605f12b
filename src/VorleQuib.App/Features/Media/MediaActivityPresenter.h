#pragma once

#include "VorleQuib.App/Features/LiveActivities/ILiveActivityPresenter.h"
#include "VorleQuib.Core/Media/MediaActivityRules.h"

#include <QObject>
#include <QTimer>

#include <tuple>

namespace VorleQuib {

class MediaService;
class SettingsStore;

/// Shows the followed track in the closed overlay: the album art in the left wing, a play/pause glyph over a
/// small spectrograph in the right one, and a quick-peek line under the row when the track changes. Decides
/// when the media activity is in the hub's active set.
class MediaActivityPresenter final : public QObject, public ILiveActivityPresenter {
    Q_OBJECT
public:
    /// Registers the one presenter with the hub and follows the service and the settings.
    static void Start(MediaService& service, SettingsStore& store);

    MediaActivityPresenter(MediaService& service, SettingsStore& store);

    /// Brings the lifetime, the quick peek and the active set up to date.
    void Sync();

    ActivityFootprint Footprint(const ClosedPill& pill) override;
    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill& pill) override;
    bool CardStandsAlone() const override;
    bool HasCompactView() const override;
    std::unique_ptr<LiveActivityCompactView> CreateCompactView(double size) override;

    bool PeekVisible() const;
    /// The island's card shows: the pointer rests on it, or a quick peek runs.
    bool IslandCard() const;
    /// The island has grown into the player under the pointer.
    bool IslandFull() const;
    /// The wing spectrograph's tint: the artwork's colour, lightened, or near-white.
    QColor BarColor() const;

private:
    MediaLiveActivitySettings Settings() const;
    std::unique_ptr<LiveActivityViews> BuildViews(const ClosedPill& pill);
    std::unique_ptr<LiveActivityViews> BuildIslandViews(const ClosedPill& pill);
    void OnPeekTick();
    void LogState(const char* stage);
    void AddHover(int change);
    void AddPoint(int change);

    MediaService& service_;
    SettingsStore& store_;
    MediaActivityLifetime lifetime_;
    QTimer hideTimer_;
    QTimer peekTimer_;
    QString lastTrackId_ = QStringLiteral("\n");
    int hoverCount_ = 0;
    int pointCount_ = 0;
    bool isIsland_ = false;
    bool peeking_ = false;
    bool synced_ = false;
    bool peekPending_ = false;
    bool shown_ = false;
    std::optional<std::tuple<bool, bool, bool>> logged_;
};

} // namespace VorleQuib
