/*
 * Builds the window once in the constructor as cells of a two-row grid and keeps pointers to those
 * that later calls refill: subtitle, accessory, body and sheet layer. The sheet layer is added
 * last and spans both rows, so that it covers header and body alike. The setters only swap the
 * children of these cells, and whether a sheet is open is read from the layer's child count.
 * Closing goes through the base window first and is announced through Closed.
 */
#include "VorleQuib.App/Features/Productivity/PanelWindow.h"

#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

#include <QCloseEvent>
#include <QFile>
#include <QIcon>

namespace VorleQuib {

PanelWindow::PanelWindow(const QString& title, char32_t glyph, double width, double height)
{
    DressFrame(*this, title, "panel window icon");
    SetBackground(QColor(30, 30, 32));
    // Qt scales device-independent pixels to the display by itself.
    resize(int(width), int(height));

    auto& root = SetClient<Grid>().Rows({Auto, Star}).Background(QColor(30, 30, 32));
    root.Add<Border>()
        .Background(LinearGradient{{0, 0}, {0, 1}, {{0, QColor(255, 255, 255, 13)}, {1, QColor(0, 0, 0, 71)}}})
        .RowSpan(2)
        .HitTestVisible(false);

    header_ = &root.Add<Grid>().Columns({Auto, Star, Auto}).ColumnSpacing(10).Margin({20, 14, 150, 14});
    // The negative margins cancel the header's own 20 and 14, so the strip reaches the window's
    // left, top and bottom header edges. It spans the first two columns only, which keeps the
    // accessory out of the drag area; the tile and titles over it pass the pointer through.
    auto& dragStrip =
        header_->Add<Border>().Background(Visuals::Clear).Margin({-20, -14, 0, -14}).ColumnSpan(2);
    auto& tile = header_->Add<Grid>().Size(30, 30).CornerRadius(9).Background(Visuals::White(0.08));
    tile.SetHitTestVisible(false);
    tile.Insert(*ProductivityUI::Icon(glyph, 14, Visuals::White(0.7))).Centered();
    auto& titles = header_->Add<StackPanel>().Spacing(1).Column(1).VAlign(VerticalAlignment::Center);
    titles.SetHitTestVisible(false);
    titles.Insert(*ProductivityUI::Text(title, 15, QFont::DemiBold, Visuals::White(1)));
    subtitle_ = &titles.Insert(*ProductivityUI::Text({}, 11, QFont::Normal, Visuals::White(0.55)));
    accessory_ = &header_->Add<Grid>().Column(2).VAlign(VerticalAlignment::Center);

    root.Add<Border>()
        .Height(1)
        .Background(Visuals::White(0.06))
        .VAlign(VerticalAlignment::Bottom)
        .HitTestVisible(false);
    body_ = &root.Add<Grid>().Row(1);
    sheetLayer_ = &root.Add<Grid>().Background(QColor(0, 0, 0, 140)).RowSpan(2).Collapsed(true);
    ExtendIntoTitleBar(dragStrip);
}

void PanelWindow::DressFrame(TitleBarWindow& window, const QString& title, const QString& iconLogName)
{
    window.SetTitle(title);
    window.setWindowTitle(title);
    const QString iconPath = AppPaths::Asset("VorleQuib.ico");
    // Both checks are needed: a QIcon built from a file name is not null merely because the file
    // is missing.
    if (QIcon icon(iconPath); QFile::exists(iconPath) && !icon.isNull())
        window.SetIcon(icon);
    else
        Log::Info(iconLogName + ": cannot read " + iconPath);
    window.SetCaptionColors({.Foreground = QColor(255, 255, 255, 220),
                             .InactiveForeground = QColor(255, 255, 255, 120),
                             .HoverBackground = QColor(255, 255, 255, 24),
                             .HoverForeground = QColor(255, 255, 255),
                             .PressedBackground = QColor(255, 255, 255, 36)});
}

void PanelWindow::SetSubtitle(const QString& text)
{
    subtitle_->SetText(text);
    subtitle_->SetCollapsed(text.isEmpty());
}

const QString& PanelWindow::Subtitle() const
{
    return subtitle_->Text();
}

void PanelWindow::SetAccessory(Element* element)
{
    accessory_->Clear();
    if (element)
        accessory_->Insert(*element);
}

void PanelWindow::ShowSheet(Element& sheet)
{
    // Clearing first keeps the layer at one child at most, which Sheet() relies on when it returns
    // child 0.
    sheetLayer_->Clear();
    sheet.SetHorizontalAlignment(HorizontalAlignment::Center);
    sheet.SetVerticalAlignment(VerticalAlignment::Center);
    sheetLayer_->Insert(sheet);
    sheetLayer_->SetCollapsed(false);
}

void PanelWindow::CloseSheet()
{
    sheetLayer_->Clear();
    sheetLayer_->SetCollapsed(true);
}

Element* PanelWindow::Sheet() const
{
    return sheetLayer_->Count() > 0 ? sheetLayer_->ChildAt(0) : nullptr;
}

Border* PanelWindow::Card(Element* content, double padding)
{
    // The card has no parent yet; the caller has to insert it somewhere that takes it over.
    auto* card = new Border();
    card->Background(Visuals::White(0.06))
        .Outline(Visuals::White(0.06), 1)
        .CornerRadius(16)
        .Padding(Thickness(padding));
    card->SetChild(content);
    return card;
}

void PanelWindow::closeEvent(QCloseEvent* event)
{
    // The base class may refuse the close, so its verdict is awaited: a refused close leaves the
    // window open and raises nothing.
    TitleBarWindow::closeEvent(event);
    if (event->isAccepted())
        Closed.Raise();
}

} // namespace VorleQuib
