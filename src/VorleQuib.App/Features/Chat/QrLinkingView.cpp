#include "VorleQuib.App/Features/Chat/QrLinkingView.h"

#include "VorleQuib.App/Features/Chat/MessageVisuals.h"
#include "VorleQuib.App/Features/Chat/WrappedText.h"
#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/ChatMedia/QrMatrix.h"
#include "VorleQuib.Ui/Controls/ProgressRing.h"
#include "VorleQuib.Ui/Shapes/Shape.h"

#include <cmath>

namespace VorleQuib::QrLinkingView {

namespace {

void AddStep(StackPanel& steps, int number)
{
    auto& row = steps.Add<Grid>().Columns({Auto, Star}).ColumnSpacing(8);
    auto& circle = row.Add<Border>()
                       .Width(18)
                       .Height(18)
                       .CornerRadius(9)
                       .Background(ActivityVisuals::Brush(MessageVisuals::Accent, 1))
                       .VAlign(VerticalAlignment::Top);
    TextBlock* digit = SettingsUI::Text(QString::number(number), 10.5, QFont::DemiBold, Visuals::White(1));
    digit->HAlign(HorizontalAlignment::Center);
    circle.SetChild(digit);
    // WhatsAppStep1 to WhatsAppStep3.
    const QString key = "WhatsAppStep" + QString::number(number);
    TextBlock* text = Wrapped(Strings::Get(key), 12, Visuals::White(0.55));
    text->Column(1);
    row.Insert(*text);
}

} // namespace

Path* QrCode(const QString& code, double size)
{
    try {
        const auto matrix = QrMatrix::For(code);
        const auto modules = int(matrix.size());
        const double module = std::floor(size / modules * 2) / 2;
        QPainterPath geometry;
        geometry.setFillRule(Qt::WindingFill);
        for (int row = 0; row < modules; ++row) {
            for (int column = 0; column < modules; ++column) {
                if (!matrix[std::size_t(row)][std::size_t(column)])
                    continue;
                const int start = column;
                while (column + 1 < modules && matrix[std::size_t(row)][std::size_t(column + 1)])
                    ++column;
                geometry.addRect(start * module, row * module, (column - start + 1) * module, module);
            }
        }
        auto* symbol = new Path(geometry);
        symbol->Fill(ActivityVisuals::Brush(Qt::black, 1))
            .Width(modules * module)
            .Height(modules * module)
            .HAlign(HorizontalAlignment::Center)
            .VAlign(VerticalAlignment::Center);
        return symbol;
    } catch (const std::exception& error) {
        Log::Info("whatsapp: QR code failed: " + TypeName(typeid(error)));
        return nullptr;
    }
}

Element* Pairing(const std::optional<QString>& code, std::function<void()> cancel)
{
    auto* grid = new Grid();
    grid->Columns({Auto, Star}).ColumnSpacing(20).Margin({0, 10, 0, 10});

    auto& tile = grid->Add<Border>()
                     .Width(184)
                     .Height(184)
                     .CornerRadius(12)
                     .Background(ActivityVisuals::Brush(Qt::white, 1))
                     .VAlign(VerticalAlignment::Top)
                     .AccessibleName(Strings::Get("WhatsAppQrCode"));
    Element* symbol = code ? QrCode(*code, 160) : nullptr;
    if (!symbol) {
        auto* ring = new ProgressRing();
        ring->Active()
            .Width(20)
            .Height(20)
            .HAlign(HorizontalAlignment::Center)
            .VAlign(VerticalAlignment::Center);
        symbol = ring;
    }
    tile.SetChild(symbol);

    auto& column = grid->Add<StackPanel>().Spacing(10).Column(1);
    column.Insert(*Wrapped(Strings::Get("WhatsAppScan"), 13, Visuals::White(0.9), QFont::DemiBold));
    auto& steps = column.Add<StackPanel>().Spacing(6);
    for (int number = 1; number <= 3; ++number)
        AddStep(steps, number);
    column.Insert(*Wrapped(Strings::Get("WhatsAppCodeRefreshes"), 11, Visuals::White(0.35)));
    Border* button = SettingsUI::Button(Strings::Get("WhatsAppCancel"), SettingsUI::ButtonKind::Secondary,
                                        std::move(cancel));
    button->HAlign(HorizontalAlignment::Left).Margin({0, 4, 0, 0});
    column.Insert(*button);
    return grid;
}

} // namespace VorleQuib::QrLinkingView
