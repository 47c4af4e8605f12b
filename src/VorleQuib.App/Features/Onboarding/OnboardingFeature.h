#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"

#include <QStringList>

namespace VorleQuib {

class OnboardingWindow;
class SettingsStore;
class WhatsNewWindow;

/// The first-run tour and the what's-new window: 600 ms after the start it decides whether either opens by
/// itself, it records the version seen and the tour's completion (both kept through a reset of all settings),
/// and it offers both windows as the commands "onboarding.show" and "whatsnew.show". At most one window of
/// each kind is open. UI thread only.
class OnboardingFeature : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;

    /// Whether the tour opens at launch: always with "--onboarding", else until it was completed.
    static bool DueAtLaunch(SettingsStore& settings, const QStringList& arguments);
    /// The launch decision: which windows open, and the version recorded for the next one.
    static void AtLaunch(const QStringList& arguments);
    /// Opens the tour on its first page, or brings the open one to the front.
    static void ShowTour();
    static void ShowWhatsNew();
    /// Records that the tour was completed, and saves at once.
    static void MarkCompleted();

    static OnboardingWindow* TourWindow();
    static WhatsNewWindow* WhatsNewWindowShown();
};

} // namespace VorleQuib
