// The tour with the system's animations switched off, which only Windows has a switch for.

#include "VorleQuib.App/Features/Onboarding/LayoutPreviewView.h"
#include "VorleQuib.App/Features/Onboarding/OnboardingWindow.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/Startup/StartupRegistration.h"
#include "VorleQuib.Platform/Window/Desktop.h"
#include "VorleQuib.Ui/Animation/Animator.h"
#include "VorleQuib.Ui/Animation/FrameSource.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "support/Support.h"

#include <windows.h>

using namespace VorleQuib;

namespace {

/// Switches the system's animations off for the session while it lives.
struct AnimationsOff {
    // This setting takes its value in the pointer argument itself, hence the cast. The final 0
    // neither saves it to the user's profile nor broadcasts the change.
    AnimationsOff() { SystemParametersInfoW(SPI_SETCLIENTAREAANIMATION, 0, reinterpret_cast<void*>(FALSE), 0); }
    // Being a destructor, it also runs when a failed ASSERT returns from the test early.
    ~AnimationsOff() { SystemParametersInfoW(SPI_SETCLIENTAREAANIMATION, 0, reinterpret_cast<void*>(TRUE), 0); }
};

class NoStartup : public StartupRegistration {
public:
    Reading Read() const override { return {}; }
    bool SetEnabled(bool) override { return true; }
    QString LastError() const override { return {}; }
    void Refresh() override {}
};

} // namespace

TEST(StillTour, WithAnimationsOffPreviewsAreStillFramesAndPagesChangeAtOnce)
{
    const AnimationsOff off;
    // Stops here if the session did not take the setting, since the checks below hold only with
    // animations off.
    ASSERT_FALSE(Desktop::AnimationsEnabled());

    // A click preview that shows its gesture rests on the closed pill, 18.425 high, with pointer
    // and ring visible. Without the gesture it rests on the open shape, 96 high. A hover preview
    // shows the open shape with the pointer but no ring.
    const struct {
        LayoutPreviewOpening opening;
        bool showsGesture;
        double height; // the still frame's shape
        bool pointer;
        double ring;
    } cases[] = {
        {LayoutPreviewOpening::Click, false, 96, false, 0},
        {LayoutPreviewOpening::Click, true, 18.425, true, 0.8},
        {LayoutPreviewOpening::Hover, true, 96, true, 0},
    };
    for (const auto& [opening, showsGesture, height, pointer, ring] : cases) {
        const int before = FrameSource::HandlerCount();
        LayoutPreviewView preview(VorleLayoutStyle::Pill, opening, showsGesture);
        // Raised by hand because the preview sits in no window that would load it.
        preview.Loaded.Raise();
        EXPECT_EQ(FrameSource::HandlerCount(), before) << "a still frame runs no frame loop";
        EXPECT_DOUBLE_EQ(preview.ShapeElement().Height(), height) << showsGesture;
        EXPECT_EQ(preview.Pointer().IsCollapsed(), !pointer) << showsGesture;
        EXPECT_DOUBLE_EQ(preview.ClickRing().Opacity(), ring) << showsGesture;
    }

    TempFolder folder;
    const auto store = SettingsStore::Load(folder.Path("settings.json"));
    OnboardingWindow window(*store, std::make_shared<NoStartup>());
    window.Go(1);
    Element* heading = window.TextPanel().Children()[1];
    // Checked right after Go, with no event turn between: the heading must already be at its final
    // opacity and place.
    EXPECT_EQ(heading->Opacity(), 1);
    EXPECT_EQ(heading->TranslationX(), 0);
    EXPECT_FALSE(Animator::IsAnimating(*heading, AnimatedProperty::TranslationX));
}
