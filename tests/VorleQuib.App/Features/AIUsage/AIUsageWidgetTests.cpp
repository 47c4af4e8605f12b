#include "VorleQuib.App/Features/AIUsage/AIUsageWidget.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Fixtures.h"
#include "support/StandInVorleHost.h"

#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

/// The overlay window as the widget sees it, showing the flyouts it is handed.
class ShowingHost final : public Testing::StandInVorleHost {
public:
    void ShowFlyout(Flyout& flyout, Element& target, std::optional<QPointF>) override { flyout.ShowAt(target); }
};

} // namespace

// The panel is torn down with the details open when the program quits.
TEST(AIUsageWidget, DestroyedWithItsDetailsOpenClosesThemWhileWhole)
{
    QTemporaryDir folder;
    const auto settings = SettingsStore::Load(folder.filePath("settings.json"));
    ShowingHost host;
    Testing::Window window(400, 120);
    auto& widget =
        window.Root.Add<AIUsageWidget>(WidgetContext{*settings, host, 200, 100, 12, ArrayPosition::Single});
    window.Layout();
    widget.ShowDetails();
    // A second weak holder of the flyout: its count must not be let go of under it.
    const QPointer<Flyout> flyout = widget.findChild<Flyout*>();
    ASSERT_TRUE(flyout && flyout->IsOpen());
    ASSERT_TRUE(host.KeptOpen);

    delete &widget;
    EXPECT_TRUE(flyout.isNull());
    EXPECT_FALSE(host.KeptOpen);
}
