/*
 * Draws the converter's card from the state the service holds. Rebuild throws away the whole
 * content and builds either a note or the picker, whose format cards and close button call
 * straight back into the service. The panel keeps no conversion state of its own, so what it shows
 * is as fresh as the last Rebuild. During a run the same picker is drawn with the progress, which
 * locks the cards and makes the close button a cancel button.
 */
#include "VorleQuib.App/Features/Tray/TrayConverterPanel.h"

#include "VorleQuib.App/Features/Tray/TrayConverterService.h"
#include "VorleQuib.App/Features/Tray/TrayService.h"
#include "VorleQuib.App/Features/Tray/TrayWidget.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Controls/ProgressRing.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QFileInfo>

namespace VorleQuib {

namespace {

using F = TrayConversionFormat;

const QColor Accent(10, 132, 255);
const QColor Warning(255, 159, 10);

// One line of text that ends in an ellipsis when it is too long. The limit can be loosened on the
// returned block, as BuildNote does for its message.
TextBlock& Line(Panel& parent, const QString& text, double size, QFont::Weight weight, double opacity)
{
    auto& block = parent.Add<TextBlock>(text)
                      .Family(Visuals::TextFont)
                      .Size(size)
                      .Weight(weight)
                      .Foreground(Visuals::White(opacity));
    block.SetTrimming(TextTrimming::CharacterEllipsis);
    block.SetMaxLines(1);
    return block;
}

} // namespace

// Formats of one kind share a glyph, such as Mp4 and Mov, so the label under it has to tell them
// apart. A format without a case of its own gets the default glyph.
char32_t TrayConverterPanel::Glyph(TrayConversionFormat format)
{
    switch (format) {
    case F::Mp4:
    case F::Mov: return 0xE714;
    case F::Gif: return 0xE8B9;
    case F::M4a:
    case F::Alac: return 0xE8D6;
    case F::Mp3:
    case F::Wav:
    case F::Flac:
    case F::Aiff: return 0xE995;
    case F::Jpeg:
    case F::Png:
    case F::Heic:
    case F::Webp:
    case F::Tiff: return 0xEB9F;
    case F::Pdf: return 0xEA90;
    default: return 0xE8A5;
    }
}

qint64 TrayConverterPanel::TotalSize(const QStringList& paths)
{
    qint64 total = 0;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // Folders and missing paths fail this test and add nothing: files of 1000 and 500 bytes
        // and a folder give 1500.
        if (info.isFile())
            total += info.size();
    }
    return total;
}

TrayConverterPanel::TrayConverterPanel(SettingsStore& settings, double width)
    : settings_(settings), width_(width)
{
    Size(width, 150).Background(Brush(Qt::black));
    Visuals::ClipContinuous(*this, 28);
}

void TrayConverterPanel::Rebuild()
{
    Clear();
    const TrayConverterService& service = TrayConverterService::Instance();
    // A note goes before a request, and with neither the panel stays empty. A request without
    // formats must not reach BuildPicker, which divides by their number.
    if (const auto& note = service.Note()) {
        BuildNote(note->Title, note->Message);
    } else if (const auto& request = service.Request()) {
        if (!request->OfferedFormats().empty())
            BuildPicker(*request, service.Progress());
        else if (request->HasNoCommonFormat())
            BuildNote(Strings::Get("ConvertNoCommonFormat"), Strings::Get("ConvertNoCommonFormatInfo"));
        else
            BuildNote(Strings::Get("ConvertNothing"), Strings::Get("ConvertNothingInfo"));
    }
}

// The heights add up to the panel's 150: margins of 15 above and below, the header's 44, the gap
// of 12 and the cards' 64. The request must hold at least one file, since the first gives the
// thumbnail.
void TrayConverterPanel::BuildPicker(const TrayConversionRequest& request,
                                     const std::optional<TrayConversionProgress>& progress)
{
    const double inner = width_ - 32;
    auto& stack = Add<StackPanel>().Margin({16, 15, 16, 15});
    stack.SetSpacing(12);

    auto& header = stack.Add<Grid>().Columns({44, Star, 28}).Size(inner, 44);
    auto& cell = header.Add<Grid>().Size(44, 44);
    auto& placeholder = cell.Add<FontIcon>(0xE7C3, 28).Foreground(Visuals::White(0.7)).Centered();
    auto& frame = cell.Add<Border>().CornerRadius(9).ClipTo(Clip::Rounded(9));
    auto& image = frame.Set<Image>().Stretch(Stretch::UniformToFill);
    const QStringList& files = request.InputPaths();
    // The count badge is added to the cell and not to the clipped frame, so the frame's rounding
    // does not cut it where its negative margins push it past the corner.
    if (files.size() >= 2) {
        cell.Add<Border>()
            .MinWidth(18)
            .Height(18)
            .Padding({5, 0, 5, 0})
            .CornerRadius(9)
            .Background(Brush(Accent))
            .Align(HorizontalAlignment::Right, VerticalAlignment::Bottom)
            .Margin({0, 0, -5, -3})
            .Set<TextBlock>(QString::number(files.size()))
            .Family(Visuals::TextFont)
            .Size(10)
            .Bold()
            .Foreground(Visuals::White(1))
            .Centered();
    }
    TrayService::LoadThumbnail(files.front(), image, placeholder, 88, "converter");

    auto& lines = header.Add<StackPanel>().Column(1).VAlign(VerticalAlignment::Center).Margin({12, 0, 12, 0});
    lines.SetSpacing(2);
    Line(lines,
         files.size() == 1 ? QFileInfo(files.front()).fileName()
                           : Strings::Format("ConvertFiles", files.size()),
         15, QFont::DemiBold, 1);
    QString subtitle;
    // A run shows numbers only when it has more than one step: three images joined into one PDF
    // have a Total of 1 and get the plain text, while three separate files begin at 0 of 3.
    if (!progress)
        subtitle = TrayConversion::FormatBytes(TotalSize(files));
    else if (progress->Total > 1)
        subtitle = Strings::Format("ConvertingToCount", TrayConversion::Label(progress->Format),
                                   progress->Completed, progress->Total);
    else
        subtitle = Strings::Format("ConvertingTo", TrayConversion::Label(progress->Format));
    Line(lines, subtitle, 12, QFont::Medium, 0.55);
    CloseButton(header, Strings::Get(progress ? "ConvertCancel" : "ConvertClose"));

    auto& row = stack.Add<StackPanel>(Orientation::Horizontal).Height(64);
    row.SetSpacing(8);
    const auto& formats = request.OfferedFormats();
    // The cards share the width left by the gaps of 8: a panel 400 wide has 368 inside, so four
    // formats get (368 - 24) / 4 = 86 each.
    const double n = double(formats.size());
    for (const TrayConversionFormat format : formats)
        FormatCard(row, format, (inner - (n - 1) * 8) / n, progress);
}

void TrayConverterPanel::FormatCard(StackPanel& row, TrayConversionFormat format, double width,
                                    const std::optional<TrayConversionProgress>& progress)
{
    // Without a run every card is bright and can be tapped. During one, the chosen card shows a
    // ring on a lighter ground, the others fade to 0.4, and no card takes the pointer, so a second
    // format cannot be started from here.
    const bool active = progress && progress->Format == format;
    const bool idle = !progress;
    const double resting = active ? 0.2 : 0.08;
    const QString label = TrayConversion::Label(format);
    auto& card = row.Add<Grid>()
                     .Size(width, 64)
                     .CornerRadius(14)
                     .Background(Visuals::White(resting))
                     .HitTestVisible(idle)
                     .ToolTip(Strings::Format("ConvertTo", label))
                     .AccessibleName(Strings::Format("ConvertTo", label));
    card.SetAccessibleRole(AccessibleRole::Button);
    auto& stack = card.Add<StackPanel>().VAlign(VerticalAlignment::Center).Opacity(idle || active ? 0.92 : 0.4);
    stack.SetSpacing(7);
    // The content lets the pointer through, so that the card itself gets the hover, press and tap.
    stack.SetHitTestVisible(false);
    if (active)
        stack.Add<ProgressRing>()
            .Indeterminate()
            .Size(18, 18)
            .Foreground(Visuals::White(1))
            .HAlign(HorizontalAlignment::Center);
    else
        stack.Add<FontIcon>(Glyph(format), 18)
            .Foreground(Visuals::White(1))
            .Height(20)
            .HAlign(HorizontalAlignment::Center);
    auto& text = Line(stack, label, 12, QFont::DemiBold, 1).HAlign(HorizontalAlignment::Center);
    text.SetTextAlignment(TextAlignment::Center);

    card.OnPointerEntered([&card](PointerArgs&) { card.SetBackground(Visuals::White(0.14)); });
    card.OnPointerExited([&card, resting](PointerArgs&) { card.SetBackground(Visuals::White(resting)); });
    Visuals::ShrinkOnPress(card, QSizeF(width, 64), 0.96);
    // The tap handler holds the store and not the panel. Convert announces a change, which can
    // lead to a Rebuild that clears this card, so nothing touches the card after the call.
    SettingsStore* settings = &settings_;
    card.OnTap([format, settings](TapArgs& args) {
        args.Handled = true;
        TrayConverterService::Instance().Convert(format, *settings);
    });
}

// Closing and cancelling are the same act: Dismiss also stops a run that is going, and only the
// tip differs.
Element& TrayConverterPanel::CloseButton(Grid& header, const QString& tip)
{
    auto& button = header.Add<Grid>()
                       .Column(2)
                       .Size(28, 28)
                       .CornerRadius(14)
                       .Background(Visuals::White(0.12))
                       .VAlign(VerticalAlignment::Center)
                       .ToolTip(tip)
                       .AccessibleName(tip);
    button.SetAccessibleRole(AccessibleRole::Button);
    button.Add<FontIcon>(0xE711, 10).Bold().Foreground(Visuals::White(0.8)).Centered().HitTestVisible(false);
    button.OnTap([](TapArgs& args) {
        args.Handled = true;
        TrayConverterService::Instance().Dismiss();
    });
    return button;
}

void TrayConverterPanel::BuildNote(const QString& title, const QString& message)
{
    auto& grid = Add<Grid>().Columns({44, Star, 28}).Margin({20, 0, 20, 0});
    grid.Add<FontIcon>(0xE7BA, 30).Foreground(Brush(Warning)).VAlign(VerticalAlignment::Center);
    auto& lines = grid.Add<StackPanel>().Column(1).VAlign(VerticalAlignment::Center).Margin({14, 0, 14, 0});
    lines.SetSpacing(3);
    Line(lines, title, 15, QFont::Bold, 1);
    auto& body = Line(lines, message, 12.5, QFont::Medium, 0.55);
    // Line allows a single line; the message may wrap into a second one before it is trimmed.
    body.SetWrapping(TextWrapping::Wrap);
    body.SetMaxLines(2);
    CloseButton(grid, Strings::Get("ConvertClose"));
}

} // namespace VorleQuib
