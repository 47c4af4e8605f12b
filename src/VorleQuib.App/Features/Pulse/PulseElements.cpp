#include "VorleQuib.App/Features/Pulse/PulseElements.h"

#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Kit/WidgetParts.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

namespace VorleQuib {

QColor PulseColorOf(std::uint32_t rgb, double opacity)
{
    return WidgetParts::Rgb(rgb, opacity);
}

QColor PulseColor(PulseMetric metric)
{
    return PulseColorOf(PulseMetrics::Color(metric));
}

QString PulseText::Title(PulseMetric metric)
{
    return Strings::Get(QString::fromLatin1("PulseMetric") + NameOf(metric));
}

QString PulseText::Explanation(PulseMetric metric)
{
    return Strings::Get(QString::fromLatin1("PulseExplain") + NameOf(metric));
}

namespace {

TextBlock& ValueLine(TextBlock& line, double size, QColor color)
{
    return line.Family(WidgetParts::DisplayFont)
        .Size(size)
        .SemiBold()
        .TabularDigits()
        .Foreground(color)
        .VAlign(VerticalAlignment::Center)
        .HitTestVisible(false);
}

} // namespace

PulseValue::PulseValue(PulseMetric metric, double size) : metric_(metric)
{
    SetOrientation(Orientation::Horizontal);
    VAlign(VerticalAlignment::Center).HitTestVisible(false);
    if (metric != PulseMetric::Network) {
        main_ = &ValueLine(Add<TextBlock>(PulseFormat::Missing), size, PulseColor(metric));
        return;
    }
    SetSpacing(size * 0.3);
    const auto rate = [&](char32_t glyph, QColor color) -> TextBlock& {
        auto& group = Add<StackPanel>(Orientation::Horizontal).Spacing(1).HitTestVisible(false);
        group.Add<FontIcon>(glyph, size * 0.75)
            .Family(WidgetParts::IconFont)
            .Bold()
            .Foreground(color)
            .VAlign(VerticalAlignment::Center);
        return ValueLine(group.Add<TextBlock>(PulseFormat::Missing), size, color);
    };
    main_ = &rate(Glyphs::Down, PulseColor(PulseMetric::Network));
    upload_ = &rate(Glyphs::Up, PulseColorOf(PulseMetrics::Upload));
}

void PulseValue::Update(const PulseHistory& history)
{
    if (metric_ == PulseMetric::Network) {
        main_->SetText(PulseFormat::Rate(history.DownloadRate()));
        upload_->SetText(PulseFormat::Rate(history.UploadRate()));
        return;
    }
    main_->SetText(PulseFormat::Percent(history.Latest(metric_)));
}

PulseIcon::PulseIcon(PulseMetric metric, double size, double opacity) : metric_(metric)
{
    VAlign(VerticalAlignment::Center).HitTestVisible(false);
    const Brush brush = Visuals::White(opacity);
    if (metric == PulseMetric::Ram) {
        InsertChild(*MemoryChip(size, brush));
        return;
    }
    icon_ = &Add<FontIcon>()
                 .Size(size + 1)
                 .Family(WidgetParts::IconFont)
                 .Foreground(brush)
                 .HAlign(HorizontalAlignment::Center)
                 .VAlign(VerticalAlignment::Center);
    icon_->SetGlyph(Glyph(metric));
}

void PulseIcon::Update(const PulseHistory& history)
{
    if (metric_ == PulseMetric::Battery && icon_)
        icon_->SetGlyph(
            Glyph(PulseMetric::Battery, history.Latest(PulseMetric::Battery), history.IsCharging()));
}

QString PulseIcon::Glyph(PulseMetric metric, std::optional<double> level, bool charging)
{
    const auto of = [](char32_t glyph) { return QString::fromUcs4(&glyph, 1); };
    switch (metric) {
    case PulseMetric::Cpu: return of(Glyphs::Component);
    case PulseMetric::Ram: return {};
    case PulseMetric::Gpu: return of(Glyphs::TVMonitor);
    case PulseMetric::Disk: return of(Glyphs::HardDrive);
    case PulseMetric::Battery: return of(BatteryLevelGlyph(level.value_or(1), charging));
    case PulseMetric::Network: return of(Glyphs::Sort);
    }
    return {};
}

Element* PulseIcon::MemoryChip(double size, const Brush& brush)
{
    auto* chip = new StackPanel();
    chip->Spacing(1).Centered();
    chip->Add<Border>().Size(size + 2, RoundEven(size * 0.55)).Outline(brush, 1.5).CornerRadius(2);
    auto& pins = chip->Add<StackPanel>(Orientation::Horizontal).Spacing(2).HAlign(HorizontalAlignment::Center);
    for (int i = 0; i < 3; ++i)
        pins.Add<Border>().Size(2, 2).Background(brush);
    return chip;
}

PulseRing::PulseRing(PulseMetric metric, double size)
    : ElementOf<PulseRing, ArcRing>(size, 4, PulseColor(metric), new PulseIcon(metric, 11, 0.85)),
      metric_(metric)
{
    HAlign(HorizontalAlignment::Center);
    icon_ = static_cast<PulseIcon*>(ChildAt(Count() - 1));
    icon_->HAlign(HorizontalAlignment::Center);
}

void PulseRing::Update(const PulseHistory& history)
{
    icon_->Update(history);
    Set(history.Latest(metric_));
}

PulseDetailLine::PulseDetailLine(PulseMetric metric, double fontSize) : metric_(metric)
{
    SetOrientation(Orientation::Horizontal);
    HitTestVisible(false);
    main_ = &Insert(WidgetParts::Text({}, fontSize, Visuals::White(0.55), true, QFont::Medium));
    accent_ = &Insert(WidgetParts::Text({}, fontSize, Brush(WidgetParts::Orange), true, QFont::Medium));
}

void PulseDetailLine::Update(const PulseHistory& history)
{
    static const PulseDetails none;
    const PulseDetails& d = history.Details() ? *history.Details() : none;
    QString main, accent;
    switch (metric_) {
    case PulseMetric::Cpu: main = PulseFormat::Ghz(d.CpuMhz); break;
    case PulseMetric::Ram: main = PulseFormat::UsedOfTotal(d.RamUsed, d.RamTotal); break;
    case PulseMetric::Gpu:
        main = PulseFormat::UsedOfTotal(d.GpuMemoryUsed, d.GpuMemoryTotal);
        accent = PulseFormat::Temperature(d.GpuTemperature);
        if (!accent.isEmpty() && !main.isEmpty())
            accent = " \u00B7 " + accent;
        break;
    case PulseMetric::Disk: main = PulseFormat::UsedOfTotal(d.DiskUsed, d.DiskTotal); break;
    case PulseMetric::Battery: main = history.IsCharging() ? Strings::Get("PulseCharging") : QString(); break;
    case PulseMetric::Network: break;
    }
    main_->SetText(main);
    accent_->SetText(accent);
}

} // namespace VorleQuib
