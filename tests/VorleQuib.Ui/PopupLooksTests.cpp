/*
 * Opens a menu, a flyout, a tooltip and a dialog in turn over one window and saves a picture of
 * the screen at each stage. Each step shows a pop-up, waits until its native window is exposed,
 * grabs the screen and hides the pop-up before the next one opens. The test fails when a pop-up
 * does not open in time or a grab comes back empty.
 */
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Ui/Controls/Slider.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Popups/ContentDialog.h"
#include "VorleQuib.Ui/Popups/Flyout.h"
#include "VorleQuib.Ui/Popups/MenuFlyout.h"
#include "VorleQuib.Ui/Popups/ToolTips.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"
#include "VorleQuib.Ui/TopLevel/TitleBarWindow.h"

#include "support/Support.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QWindow>

namespace VorleQuib {
namespace {

/// The screen as it is now, saved beside the test programs for a person to look at.
QImage Screenshot(const QString& name)
{
    // Lets waiting paint events run first, so that what they draw is not missing from the grab.
    RunPendingEvents();
    // Window 0 stands for the whole screen, which takes in pop-ups that are windows of their own.
    const QImage picture = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QString folder = QApplication::applicationDirPath() + "/../screenshots/PopupLooks";
    // QImage::save does not create folders; mkpath makes the missing ones and succeeds when they
    // exist.
    QDir().mkpath(folder);
    picture.save(folder + "/" + name + ".png", "PNG");
    return picture;
}

/// Not a check of pixels: it opens every kind of pop-up over a window with its own title bar, so that the
/// pictures show how they look, and that none of them breaks while shown together.
TEST(PopupLooks, EveryPopupOverAWindowWithItsOwnTitleBar)
{
    // Comes before any text is shown, since the menu below has entries with glyphs.
    Fonts::LoadFolder(AppPaths::Program("Assets/Fonts"));
    TitleBarWindow window;
    window.SetTitle("Settings");
    auto& column = window.SetClient<StackPanel>().Spacing(16).Margin(24);
    column.Add<TextBlock>(QString("Appearance")).Size(20).SemiBold();
    auto& anchor = column.Add<Border>()
                       .Size(140, 32)
                       .Background(QColor(255, 255, 255, 20))
                       .CornerRadius(6)
                       .ToolTip("Choose how the island looks")
                       .HAlign(HorizontalAlignment::Left);
    anchor.Set<TextBlock>(QString("Layout style")).Size(13).Centered();
    column.Add<Slider>(0, 32, 1, 12).Width(220).HAlign(HorizontalAlignment::Left);
    window.resize(720, 480);
    window.show();
    // Exposure and layout finish separately; pop-ups are placed by the anchor's position, so both
    // have to be done.
    ASSERT_TRUE(WaitUntil([&] { return window.windowHandle()->isExposed() && anchor.ActualWidth() == 140; }));
    EXPECT_FALSE(Screenshot("window").isNull());

    MenuFlyout menu;
    menu.Add("Copy").Glyph(Glyphs::Copy);
    menu.AddSeparator();
    menu.Add("Open").Glyph(Glyphs::FolderOpen);
    menu.Add("Show in Explorer").Enabled(false);
    menu.AddSeparator();
    menu.Add("Pill").Checked(true);
    menu.Add("Cut-out").Checked(false);
    menu.AddSubMenu("Share").Add("Mail");
    ASSERT_TRUE(menu.ShowBelow(anchor));
    ASSERT_TRUE(WaitUntil([&] { return menu.NativeMenu()->windowHandle()->isExposed(); }));
    EXPECT_FALSE(Screenshot("menu").isNull());
    menu.Hide();

    Flyout flyout;
    auto& form = flyout.SetContent<StackPanel>().Spacing(8);
    form.Add<TextBlock>(QString("Rename")).Size(13).SemiBold();
    form.Add<Border>().Size(220, 30).Background(QColor(255, 255, 255, 15)).CornerRadius(4);
    ASSERT_TRUE(flyout.ShowAt(anchor));
    ASSERT_TRUE(WaitUntil([&] { return flyout.Window()->windowHandle()->isExposed(); }));
    EXPECT_FALSE(Screenshot("flyout").isNull());
    flyout.Hide();

    // Point (70, 16) is the middle of the 140 by 32 anchor. Show is called directly, so no pointer
    // has to rest there first.
    ToolTips::Show(ScreenPoint(anchor, {70, 16}).toPoint(), anchor.ToolTipText());
    ASSERT_TRUE(
        WaitUntil([&] { return ToolTips::Current() && ToolTips::Current()->windowHandle()->isExposed(); }));
    EXPECT_FALSE(Screenshot("tooltip").isNull());
    ToolTips::Hide();

    // Not deleted here: a ContentDialog deletes itself on a later turn after it closes, so the
    // pointer must not be used once events have run after Hide.
    auto* dialog = new ContentDialog(window);
    dialog->SetTitle("Reset all settings?");
    dialog
        ->SetContent<TextBlock>(
            QString("Every setting goes back to how it was when the program was installed."))
        .Wrap()
        .Size(14);
    dialog->SetPrimaryButtonText("Reset");
    dialog->SetCloseButtonText("Cancel");
    dialog->SetDefaultButton(ContentDialogButton::Primary);
    ASSERT_TRUE(dialog->Show([](ContentDialogResult) {}));
    ASSERT_TRUE(WaitUntil([&] { return dialog->Window()->windowHandle()->isExposed(); }));
    EXPECT_FALSE(Screenshot("dialog").isNull());
    dialog->Hide();
    // Lets what Hide left for a later turn finish while the window still exists.
    RunPendingEvents();
}

} // namespace
} // namespace VorleQuib
