#pragma once

#include "VorleQuib.App/Kit/ArcRing.h"
#include "VorleQuib.Core/Pulse/PulseReading.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QColor>

namespace VorleQuib {

/// The colour of 0xRRGGBB at an opacity, alpha rounded half to even.
QColor PulseColorOf(std::uint32_t rgb, double opacity = 1);

/// A metric's colour, opaque.
QColor PulseColor(PulseMetric metric);

/// The catalogue texts of a metric.
namespace PulseText {
QString Title(PulseMetric metric);
QString Explanation(PulseMetric metric);
} // namespace PulseText

/// The small parts of the statistics views, each bound to a metric and refreshed from the history after each
/// reading. None takes the pointer.

/// A metric's figure: a percentage, or for the network the download and upload rates side by side.
class PulseValue : public PanelOf<PulseValue, StackPanelBase> {
public:
    PulseValue(PulseMetric metric, double size);
    void Update(const PulseHistory& history);

    const TextBlock& Main() const { return *main_; }
    const TextBlock* UploadLine() const { return upload_; }

private:
    PulseMetric metric_;
    TextBlock* main_;
    TextBlock* upload_ = nullptr;
};

/// A metric's icon; the battery's shows its level and the charging bolt, the memory is a drawn module.
class PulseIcon : public PanelOf<PulseIcon, GridPanel> {
public:
    PulseIcon(PulseMetric metric, double size, double opacity);
    void Update(const PulseHistory& history);

    /// Empty for the memory, which is drawn.
    static QString Glyph(PulseMetric metric, std::optional<double> level = {}, bool charging = false);
    /// A new drawing of a memory module.
    static Element* MemoryChip(double size, const Brush& brush);

    const FontIcon* GlyphIcon() const { return icon_; }

private:
    PulseMetric metric_;
    FontIcon* icon_ = nullptr;
};

/// A ring of the metric's latest value round its icon.
class PulseRing : public ElementOf<PulseRing, ArcRing> {
public:
    PulseRing(PulseMetric metric, double size);
    void Update(const PulseHistory& history);

private:
    PulseMetric metric_;
    PulseIcon* icon_;
};

/// One line of extra figures under a value: clock, memory or disk space, the graphics temperature in orange.
class PulseDetailLine : public PanelOf<PulseDetailLine, StackPanelBase> {
public:
    PulseDetailLine(PulseMetric metric, double fontSize);
    void Update(const PulseHistory& history);

    const TextBlock& MainText() const { return *main_; }
    const TextBlock& AccentText() const { return *accent_; }

private:
    PulseMetric metric_;
    TextBlock* main_;
    TextBlock* accent_;
};

} // namespace VorleQuib
