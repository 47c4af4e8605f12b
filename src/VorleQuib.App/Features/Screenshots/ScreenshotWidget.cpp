/*
 * Lays out the capture buttons and, in the full style, a preview area that is rebuilt from the
 * library's recent list. The constructor reads the settings once, fixes the sizes and draws the
 * preview a first time. After that OnVisibleChanged decides when the library is listened to, and
 * RenderPreview throws the old preview away and builds a new one on each change. The buttons, the
 * link and the menu entries hold the host rather than the widget, so running them needs nothing
 * from the preview that created them.
 */
#include "VorleQuib.App/Features/Screenshots/ScreenshotWidget.h"

#include "VorleQuib.App/Features/Screenshots/ScreenCapture.h"
#include "VorleQuib.App/Features/Screenshots/ScreenshotFeature.h"
#include "VorleQuib.App/Features/Screenshots/ScreenshotLibrary.h"
#include "VorleQuib.App/Features/Screenshots/ScreenshotParts.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Kit/WidgetParts.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Popups/MenuFlyout.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

namespace VorleQuib {

HyperlinkLikeButton::HyperlinkLikeButton(const QString& text, std::function<void()> action)
{
    Background(Visuals::Clear).AccessibleName(text).Role(AccessibleRole::Link);
    label_ = &Insert(
        WidgetParts::Text(text + QStringLiteral(" ›"), 10, Visuals::White(0.55), false, QFont::DemiBold));
    // The grid's padding, as the label's margin.
    label_->Margin({4, 0, 0, 2}).HitTestVisible(false);
    OnPointerEntered([this](PointerArgs&) { label_->SetForeground(Visuals::White(0.95)); });
    OnPointerExited([this](PointerArgs&) { label_->SetForeground(Visuals::White(0.55)); });
    OnTap([action = std::move(action)](TapArgs& args) {
        args.Handled = true;
        action();
    });
}

ScreenshotWidget::ScreenshotWidget(const WidgetContext& context)
    : context_(context), settings_(context.Settings.Get<ScreenshotWidgetSettings>(
                             QString::fromLatin1(ScreenshotWidgetSettings::Key)))
{
    const Size2 size = context.OwnSize();
    const double w = size.Width;
    const double h = size.Height;
    Size(w, h).Background(Visuals::Clear).AccessibleName(Strings::Get("QuibWidgetScreenshot"));
    auto* row = new StackPanel(Orientation::Horizontal);
    row->Spacing(10).Margin(10);
    // The height taken off, 21.5, includes the row's margin of 10 above and below. The preview
    // takes off the same amount, so both blocks end up equally high.
    row->Insert(*Buttons(ButtonsWidth(settings_.Style, w), h - 21.5));
    if (settings_.Style == ScreenshotWidgetStyle::Full) {
        // The 155.5 is the buttons' 124, the row's spacing of 10 and the same 21.5 as for the
        // height. A widget 340 wide gets a preview of 184.5, and 124 + 10 + 184.5 is 318.5, which
        // is 340 - 21.5.
        previewWidth_ = w - 155.5;
        previewHeight_ = h - 21.5;
        // Set in the full style only. In other styles the pointer stays null, and RenderPreview
        // returns at once.
        preview_ = &row->Add<Grid>().Size(previewWidth_, previewHeight_);
    }
    Insert(WidgetParts::Surface(w, h, row, 20));
    OnRightTap([this](TapArgs& args) { ShowMenu(args); });
    RenderPreview();
}

ScreenshotWidget::~ScreenshotWidget()
{
    // Cuts the library off before the members go, so that a change cannot reach a half-destroyed
    // widget. Disconnecting a connection that was never made does nothing.
    QObject::disconnect(changed_);
}

double ScreenshotWidget::ButtonsWidth(ScreenshotWidgetStyle style, double innerWidth)
{
    // The constructor passes the widget's whole width, and the inset is taken off here. The full
    // style has a fixed block of 124 whatever the width, because the rest goes to the preview.
    return style == ScreenshotWidgetStyle::Full ? 124 : innerWidth - 21.5;
}

Element* ScreenshotWidget::Buttons(double width, double height)
{
    auto* grid = new Grid;
    grid->Rows({Star, Star}).Columns({Star, Star}).RowSpacing(6).ColumnSpacing(6).Size(width, height);
    // Two cells and one gap of 6 share the width: a block of 124 gives buttons 59 wide. RowSpacing
    // and ColumnSpacing above must stay equal to this 6.
    const double bw = (width - 6) / 2;
    const double bh = (height - 6) / 2;
    IVorleHost& host = context_.Vorle;
    // Copied into the handlers by value. Only the screen and window captures take the setting; the
    // region capture and the recording are started without it.
    const bool copies = settings_.CopiesToClipboard;
    grid->Insert(*Button("ScreenshotRegion", Glyphs::Crop, true, false, bw, bh,
                         [&host] { ScreenCapture::Region(host); }));
    grid->Insert(*Button("ScreenshotScreen", Glyphs::FullScreen, false, false, bw, bh,
                         [&host, copies] { ScreenCapture::Screen(host, copies); }))
        .SetGridCell(0, 1);
    grid->Insert(*Button("ScreenshotWindow", Glyphs::OpenInNewWindow, false, false, bw, bh,
                         [&host, copies] { ScreenCapture::Window(host, copies); }))
        .SetGridCell(1, 0);
    grid->Insert(*Button("ScreenshotRecord", Glyphs::Record, false, true, bw, bh,
                         [&host] { ScreenCapture::Record(host); }))
        .SetGridCell(1, 1);
    return grid;
}

Element* ScreenshotWidget::Button(const QString& labelKey, char32_t glyph, bool accent, bool red, double width,
                                  double height, std::function<void()> action)
{
    const QString label = Strings::Get(labelKey);
    auto* button = new Border;
    // One key gives two texts: "ScreenshotRegion" is the label and the accessible name,
    // "ScreenshotRegionTip" the tooltip. A new button therefore needs both entries.
    button->Size(width, height)
        .CornerRadius(14)
        .Background(accent ? Brush(WidgetParts::Blue) : Visuals::White(0.08))
        .ToolTip(Strings::Get(labelKey + QStringLiteral("Tip")))
        .AccessibleName(label)
        .Role(AccessibleRole::Button);
    auto& stack = button->Set<StackPanel>().Spacing(4).Centered();
    stack.Insert(WidgetParts::Icon(glyph, 15, red ? Brush(QColor(0xFF, 0x45, 0x3A)) : Visuals::White(0.95)))
        .HAlign(HorizontalAlignment::Center);
    // Leaves 8 of the button's width free, so a button 59 wide limits its text to 51. The lower
    // bound keeps the limit from going negative on a very narrow button.
    stack.Insert(WidgetParts::Text(label, 10, Visuals::White(0.95), false, QFont::DemiBold))
        .MaxWidth(std::max(0.0, width - 8))
        .HAlign(HorizontalAlignment::Center);
    Visuals::ShrinkOnPress(*button, {width, height}, 0.92);
    button->OnTap([action = std::move(action)](TapArgs& args) {
        args.Handled = true;
        action();
    });
    return button;
}

void ScreenshotWidget::OnVisibleChanged(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    // Dropped in both directions: hiding ends the updates, and showing starts from no connection,
    // so a change is never handled twice.
    QObject::disconnect(changed_);
    if (visible) {
        changed_ = QObject::connect(&ScreenshotLibrary::Instance(), &ScreenshotLibrary::Changed, this,
                                    [this] { RenderPreview(); });
        // Changes made while the widget was hidden were not heard, so the preview is drawn anew.
        // This also renews the age text, which is worked out only when the preview is drawn.
        RenderPreview();
    }
}

void ScreenshotWidget::RenderPreview()
{
    if (!preview_)
        return;
    // Everything in the preview is rebuilt, so no pointer to a child may be kept from one call to
    // the next.
    preview_->Clear();
    preview_->Rows({18, Star});
    preview_
        ->Insert(WidgetParts::Text(Strings::Get("ScreenshotRecent"), 10, Visuals::White(0.55), false,
                                   QFont::DemiBold))
        .Align(HorizontalAlignment::Left, VerticalAlignment::Top);
    // This is a reference into the library, used only during this call. The tile and the link take
    // what they need by copy.
    const std::vector<Screenshot>& recent = ScreenshotLibrary::Instance().Recent();
    if (recent.empty()) {
        auto& empty =
            preview_->Add<Border>().Row(1).CornerRadius(10).Outline(Visuals::White(0.12), 1).Padding(8);
        empty.Set<TextBlock>()
            .Text(Strings::Get("ScreenshotEmpty"))
            .Size(10)
            .Family(Visuals::TextFont)
            .Weight(QFont::Medium)
            .Foreground(Visuals::White(0.35))
            .Wrap()
            .MaxLines(3)
            .TextAlign(TextAlignment::Center)
            .Centered();
        return;
    }
    IVorleHost* host = &context_.Vorle;
    preview_
        ->Insert(*new HyperlinkLikeButton(Strings::Format("ScreenshotSeeAll", int(recent.size())),
                                          [host] { ScreenshotGallery::Show(*host); }))
        .Align(HorizontalAlignment::Right, VerticalAlignment::Top);
    auto& cell = preview_->Add<Grid>().Row(1);
    // Twice the tile's width, because a picture wider in shape than the tile is drawn past its
    // sides to fill the height. A width of 184.5 asks for 369, which LoadAsync then multiplies by
    // the display's ratio. A negative width must not reach the unsigned conversion, hence the
    // lower bound.
    const double decode = std::max(0.0, previewWidth_ * 2);
    // The 18 taken off is the height of the heading row set above; the two must change together.
    cell.Insert(*ScreenshotParts::Tile(recent.front(), previewWidth_, previewHeight_ - 18, 10, context_.Vorle,
                                       std::uint32_t(decode)));
    // The age lies over the tile in the same cell and lets the pointer through, so that a tap or a
    // drag begun on it still reaches the tile.
    auto& badge = cell.Add<Border>()
                      .Background(Brush(QColor(0, 0, 0, 160)))
                      .CornerRadius(6)
                      .Padding({5, 1, 5, 2})
                      .Margin(6)
                      .Align(HorizontalAlignment::Left, VerticalAlignment::Bottom)
                      .HitTestVisible(false);
    badge.SetChild(
        WidgetParts::Text(ScreenshotParts::Age(recent.front()), 9, Visuals::White(0.95), false, QFont::DemiBold)
            .Get());
}

void ScreenshotWidget::ShowMenu(TapArgs& args)
{
    args.Handled = true;
    auto* menu = new MenuFlyout(this);
    // A new menu is made for each right tap and removes itself once closed. The deletion is
    // deferred, because the menu is still raising its Closed event at this point.
    menu->Closed.Add(*menu, [menu] { menu->deleteLater(); });
    IVorleHost* host = &context_.Vorle;
    // Without recent screenshots the gallery entry is shown but disabled. The check is made anew
    // each time the menu opens.
    menu->Add(Strings::Get("ScreenshotGalleryTitle"), [host] { ScreenshotGallery::Show(*host); })
        .Enabled(!ScreenshotLibrary::Instance().Recent().empty());
    menu->Add(Strings::Get("ScreenshotOpenFolder"), [] { ScreenshotParts::OpenFolder(); });
    menu->AddSeparator();
    menu->Add(Strings::Get("SystemWidgetSettingsMenu"),
              [] { FeatureRegistry::RunCommand("settings.open:Quib"); });
    context_.Vorle.ShowMenu(*menu, *this, args.PositionIn(*this));
}

} // namespace VorleQuib
