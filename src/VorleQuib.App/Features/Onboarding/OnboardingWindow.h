#pragma once

#include "VorleQuib.Core/Onboarding/OnboardingTour.h"
#include "VorleQuib.Platform/Window/PixelRect.h"
#include "VorleQuib.Ui/TopLevel/TitleBarWindow.h"

#include <functional>
#include <memory>

namespace VorleQuib {

class SettingsStore;
class StackPanel;
class StartupRegistration;

/// The first-run tour: a dark window of its own that walks the tour's pages, each an illustration above
/// progress dots, a title, a paragraph and a primary button. The whole page is laid out at 820 × 680 DIP and
/// scaled to the window. Created hidden; BringToFront shows it. UI thread only.
class OnboardingWindow : public TitleBarWindow {
    Q_OBJECT
public:
    static constexpr double DesignWidth = 820;
    static constexpr double DesignHeight = 680;

    /// `startup` switches launch at login; nothing uses the system's own.
    explicit OnboardingWindow(SettingsStore& settings, std::shared_ptr<StartupRegistration> startup = nullptr);
    ~OnboardingWindow() override;

    void Go(int index);
    /// The current page's primary action: the next page, or on the last one the end of the tour.
    void Primary();
    /// Ends the tour once and closes the window after the current handler.
    void Finish();

    int Index() const { return index_; }
    const OnboardingPage& Page() const { return pages_[std::size_t(index_)]; }
    /// The 820 × 680 page, which handles the tour's keys.
    Grid& Root() const { return *root_; }
    Grid& StageHost() const { return *stageHost_; }
    StackPanel& TextPanel() const { return *textPanel_; }
    Border& BackButton() const { return *backButton_; }

    /// The client rectangle, in physical pixels, for a work area at `scale`: the design size at that scale,
    /// shrunk to 94 % of the work area where it does not fit, and centred.
    static PixelRect Placement(const PixelRect& workArea, double scale);

    /// Raised once, by the first Finish.
    Event<> Finished;
    /// Raised once the window has closed.
    Event<> Closed;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    void PlaceOnActiveDisplay();
    void Render(bool forward, bool animate);
    void StopStage();
    void OnKey(KeyArgs& args);

    Element* Dots();
    Element* LaunchAtLoginRow();

    SettingsStore& settings_;
    std::shared_ptr<StartupRegistration> startup_;
    const std::vector<OnboardingPage>& pages_;
    int index_ = 0;
    Grid* root_ = nullptr;
    Grid* stageHost_ = nullptr;
    StackPanel* textPanel_ = nullptr;
    Border* backButton_ = nullptr;
    Element* focusTarget_ = nullptr;
    std::function<void()> stageStop_;
    bool finished_ = false;
};

} // namespace VorleQuib
