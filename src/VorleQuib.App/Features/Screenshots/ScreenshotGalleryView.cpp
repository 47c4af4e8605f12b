/*
 * Shows the library's recent screenshots as a strip that scrolls sideways under a header with a
 * back button, the count and a link to the folder. The view keeps no list of its own: Render
 * empties the strip and builds it again from the library, once in the constructor, again at each
 * load and then whenever the library reports a change. The action buttons work on the files
 * through ScreenshotParts and do not touch the strip themselves.
 */
#include "VorleQuib.App/Features/Screenshots/ScreenshotGalleryView.h"

#include "VorleQuib.App/Features/Screenshots/ScreenshotFeature.h"
#include "VorleQuib.App/Features/Screenshots/ScreenshotLibrary.h"
#include "VorleQuib.App/Features/Screenshots/ScreenshotParts.h"
#include "VorleQuib.App/Features/Screenshots/ScreenshotWidget.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Kit/WidgetParts.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

namespace VorleQuib {

// The header and the strip are made before the Render at the end, which writes to both count_ and
// strip_.
ScreenshotGalleryView::ScreenshotGalleryView(const WorkspaceContext& context) : context_(context)
{
    SetRows({24, Star});
    Margin(ScreenshotGallery::Padding).Background(Visuals::Clear);
    BuildHeader();
    strip_ = new StackPanel(Orientation::Horizontal);
    strip_->Spacing(10);
    scroller_ = &Add<ScrollViewer>().Row(1).Margin({0, 6, 0, 0});
    scroller_->SetHorizontalScrolling(true);
    scroller_->SetVerticalScrolling(false);
    scroller_->HorizontalBar().SetCollapsed(true);
    scroller_->SetContent(strip_);
    // The wheel turns the strip sideways, a notch as far as the wheel's own step, and never reaches the panel.
    scroller_->SetWheelStep(120);
    scroller_->SetGlidesOnWheel(true);
    // Marked as handled even when the strip is at its end or too short to scroll.
    scroller_->OnWheel([](WheelArgs& args) { args.Handled = true; });
    // The old connection is cut first, so a second load without an unload between them does not
    // make every change render twice. The Render makes up for changes that came while the view was
    // not listening.
    OnLoaded([this] {
        QObject::disconnect(changed_);
        changed_ = QObject::connect(&ScreenshotLibrary::Instance(), &ScreenshotLibrary::Changed, this,
                                    [this] { Render(); });
        Render();
    });
    OnUnloaded([this] { QObject::disconnect(changed_); });
    // Fills the strip before the first load, so the view has its content from the start.
    Render();
}

ScreenshotGalleryView::~ScreenshotGalleryView()
{
    // Cut before the members go, so no change can call Render on a view that is half destroyed.
    QObject::disconnect(changed_);
}

// Sets count_, which stays null until then, and leaves its text to Render.
void ScreenshotGalleryView::BuildHeader()
{
    auto& header = Add<Grid>().Columns({Star, Auto});
    auto& left = header.Add<StackPanel>(Orientation::Horizontal).Spacing(8);
    auto& back = left.Add<Border>()
                     .Size(24, 24)
                     .CornerRadius(12)
                     .Background(Visuals::White(0.08))
                     .ToolTip(Strings::Get("ScreenshotBack"))
                     .AccessibleName(Strings::Get("ScreenshotBack"))
                     .Role(AccessibleRole::Button);
    back.SetChild(&WidgetParts::Icon(Glyphs::Back, 11, Visuals::White(0.95))->Centered());
    // Closes the route only; the library and its list stay as they are.
    back.OnTap([](TapArgs& args) {
        args.Handled = true;
        FeatureRegistry::CloseQuibRoute();
    });
    left.Insert(WidgetParts::Text(Strings::Get("ScreenshotGalleryTitle"), 13, Visuals::White(0.95), false,
                                  QFont::DemiBold));
    count_ = &left.Insert(WidgetParts::Text({}, 12, Visuals::White(0.4), true, QFont::DemiBold));
    header
        .Insert(*new HyperlinkLikeButton(Strings::Get("ScreenshotOpenFolder"),
                                         [] { ScreenshotParts::OpenFolder(); }))
        .Column(1)
        .VAlign(VerticalAlignment::Center);
}

void ScreenshotGalleryView::Render()
{
    // A reference into the library, whose list is replaced at each reload. It is used only within
    // this call, and the items' actions keep copies.
    const std::vector<Screenshot>& recent = ScreenshotLibrary::Instance().Recent();
    // With no screenshots the count is left blank instead of showing 0, and the strip holds just
    // the hint.
    count_->SetText(recent.empty() ? QString() : QString::number(recent.size()));
    strip_->Clear();
    if (recent.empty()) {
        strip_->Insert(
            WidgetParts::Text(Strings::Get("ScreenshotEmpty"), 11, Visuals::White(0.4), false, QFont::Medium));
        return;
    }
    for (const Screenshot& screenshot : recent)
        strip_->Insert(*Item(screenshot));
}

// Builds one column: the picture with its actions on top, and the age below. Each action captures
// its own copy of the screenshot, so it stays valid after the library has replaced its list.
Element* ScreenshotGalleryView::Item(const Screenshot& screenshot)
{
    auto* column = new StackPanel;
    column->Width(160).AccessibleName(screenshot.Name());
    auto& card = column->Add<Grid>().Size(160, 100);
    card.Insert(*ScreenshotParts::Tile(screenshot, 160, 100, 10, context_.Vorle, 320));
    // Added after the tile, so it lies above it. Four buttons of 24 with three gaps of 4 take 108,
    // which fits the 148 that the margin leaves of the card's 160.
    auto& actions = card.Add<StackPanel>(Orientation::Horizontal)
                        .Spacing(4)
                        .Margin(6)
                        .Align(HorizontalAlignment::Right, VerticalAlignment::Top)
                        .Collapsed(true);
    actions.Insert(*Action(
        Glyphs::Copy, "ScreenshotCopy", [screenshot] { ScreenshotParts::Copy(screenshot); }, false));
    actions.Insert(*Action(
        Glyphs::Folder, "ScreenshotToTray", [screenshot] { ScreenshotParts::SendToTray(screenshot); }, false));
    actions.Insert(*Action(
        Glyphs::FolderOpen, "ScreenshotReveal", [screenshot] { ScreenshotParts::Reveal(screenshot); }, false));
    // The one action marked as dangerous, which gives it a red icon.
    actions.Insert(*Action(
        Glyphs::Delete, "ScreenshotDelete", [screenshot] { ScreenshotParts::Delete(screenshot); }, true));
    // The pointer is followed on the whole card and not on the tile, because the buttons lie
    // inside the card too.
    card.OnPointerEntered([&actions](PointerArgs&) { actions.SetCollapsed(false); });
    card.OnPointerExited([&actions](PointerArgs&) { actions.SetCollapsed(true); });
    // The age is worked out when the item is built and stays as it is until the next Render.
    column
        ->Insert(
            WidgetParts::Text(ScreenshotParts::Age(screenshot), 10, Visuals::White(0.55), false, QFont::Medium))
        .Height(16)
        .Margin({2, 3, 0, 0});
    return column;
}

// The tip text is looked up once and serves as both the tooltip and the accessible name, since the
// button shows nothing but an icon.
Element* ScreenshotGalleryView::Action(char32_t glyph, const QString& tipKey, std::function<void()> action,
                                       bool danger)
{
    const QString tip = Strings::Get(tipKey);
    auto* button = new Border;
    button->Size(24, 24)
        .CornerRadius(8)
        .Background(Brush(QColor(0x1C, 0x1C, 0x1E, 0xC0)))
        .ToolTip(tip)
        .AccessibleName(tip)
        .Role(AccessibleRole::Button);
    button->SetChild(
        &WidgetParts::Icon(glyph, 11, danger ? Brush(WidgetParts::Red) : Visuals::White(0.95))->Centered());
    button->OnTap([action = std::move(action)](TapArgs& args) {
        // Keeps the tap from also reaching the tile beneath the button.
        args.Handled = true;
        action();
    });
    return button;
}

} // namespace VorleQuib
