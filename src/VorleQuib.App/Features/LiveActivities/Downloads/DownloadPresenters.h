#pragma once

#include "VorleQuib.App/Features/LiveActivities/Downloads/DownloadsService.h"
#include "VorleQuib.App/Features/LiveActivities/ILiveActivityPresenter.h"

namespace VorleQuib {

/// The downloading activity: a progress glyph in the left wing and what has arrived in the right one.
class DownloadingPresenter final : public ILiveActivityPresenter {
public:
    DownloadingPresenter(DownloadsService& service, const ILiveActivitySettingsSource& settings)
        : service_(service), settings_(settings)
    {
    }

    ActivityFootprint Footprint(const ClosedPill& pill) override;
    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill& pill) override;
    bool HasCompactView() const override { return true; }
    std::unique_ptr<LiveActivityCompactView> CreateCompactView(double size) override;

    /// "45%" when the share is known, else the bytes so far.
    static QString Status(const DownloadsTracker& tracker);
    /// One line per download, and the speed.
    static QString Details(const DownloadsTracker& tracker);

private:
    DownloadsService& service_;
    const ILiveActivitySettingsSource& settings_;
};

/// The card under the pill that names the file a download became; a click shows it or takes the card down.
class DownloadResultPresenter final : public ILiveActivityPresenter {
public:
    DownloadResultPresenter(DownloadsService& service, const ILiveActivitySettingsSource& settings)
        : service_(service), settings_(settings)
    {
    }

    ActivityFootprint Footprint(const ClosedPill&) override { return {112, 64}; }
    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill& pill) override;
    bool CardStandsAlone() const override { return true; }
    bool HasCompactView() const override { return service_.Result().has_value(); }
    std::unique_ptr<LiveActivityCompactView> CreateCompactView(double size) override;

    /// How many characters of the file's name fit on the card of a pill this wide.
    static int NameLength(double pillWidth);

private:
    DownloadsService& service_;
    const ILiveActivitySettingsSource& settings_;
};

} // namespace VorleQuib
