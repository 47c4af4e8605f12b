#pragma once

#include "VorleQuib.App/Features/LiveActivities/ILiveActivityPresenter.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Ui/Controls/Image.h"

#include <QString>

#include <memory>

namespace VorleQuib {

class UpdateService;

/// The live activity of a release on offer: the program's icon left of the closed shape, a status glyph right
/// of it (download arrow, progress ring, check mark), and on hover a card with one button that installs. A
/// release found by a background check ranks as a spotlight for 8 s.
class UpdateActivity final : public ILiveActivityPresenter {
public:
    /// Registers the one presenter with the hub and follows the service. Before the service starts.
    static UpdateActivity& Start(UpdateService& service);

    explicit UpdateActivity(UpdateService& service);

    ActivityFootprint Footprint(const ClosedPill& pill) override;
    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill& pill) override;
    LiveActivityContext Describe(const LiveActivityContext& context) override;
    bool CardStandsAlone() const override;
    bool HasCompactView() const override { return OnOffer(); }
    std::unique_ptr<LiveActivityCompactView> CreateCompactView(double size) override;

    /// The card's button.
    void Install();
    void OnUpdatesChanged();
    void Announce();

    bool OnOffer() const;
    bool InstallWhenReady() const { return installWhenReady_; }
    QString Detail() const;
    QString ActionText() const;
    static QString DownloadingText(int percent);
    static double ButtonWidth();
    double CardWing(const ClosedPill& pill) const;
    static double CompactWing(const ClosedPill& pill);

    /// The program's icon, `size` square, deaf to the pointer.
    static Image* AppIcon(double size);

private:
    UpdateService& service_;
    std::unique_ptr<Timer> announcementTimer_;
    double announcedUntil_ = 0;
    bool installWhenReady_ = false;
};

} // namespace VorleQuib
