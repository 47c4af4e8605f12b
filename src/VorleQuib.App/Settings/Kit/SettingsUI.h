#pragma once

#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QImage>

#include <functional>
#include <optional>
#include <vector>

/// The builders from which every settings pane is assembled: dark rounded cards with a caption, rows separated
/// by hairlines with a label on the left and a control on the right. Each returns a new element that the caller
/// takes over. Texts are passed in already looked up. UI thread only.
namespace VorleQuib::SettingsUI {

enum class ButtonKind { Primary = 0, Secondary = 1, Destructive = 2 };

/// One line, cut with an ellipsis where it does not fit, vertically centred; white at 0.9 without a brush.
TextBlock* Text(const QString& text, double size, std::optional<QFont::Weight> weight = std::nullopt,
                std::optional<Brush> brush = std::nullopt);

/// The info glyph; with a text that is not empty it shows that text as its tip.
FontIcon* Info(const QString& text);

/// A title, followed by the info glyph when `info` is given (an empty one shows the glyph without a tip).
StackPanel* Label(const QString& title, const std::optional<QString>& info, double size,
                  QFont::Weight weight = QFont::Normal);

/// One card: an optional caption above a rounded container that holds the rows, a hairline between each two.
StackPanel* Card(const std::optional<QString>& title, const std::optional<QString>& info,
                 const std::vector<Element*>& rows);

/// The standard row: the label takes the room left, the control sits on the right, vertically centred. A
/// control without an accessible name takes the title as its name.
Grid* Row(const QString& title, const std::optional<QString>& info, Element* control);

/// A row whose control is a switch that starts at `on` and hands every toggle to `toggled`.
Grid* SwitchRow(const QString& title, const std::optional<QString>& info, bool on,
                std::function<void(bool)> toggled);

/// Gives a free-form element the vertical rhythm of a row.
Border* Block(Element* element);

/// A rounded push button; the tap is handled before the action runs.
Border* Button(const QString& text, ButtonKind kind, std::function<void()> action);

/// A text link in the accent colour. The tap runs the action and goes on to the elements below.
TextBlock* Link(const QString& text, std::function<void()> action);

/// The picture behind the panes' miniatures of a screen, read once: every tile and card shows the same small
/// file.
const QImage& MiniatureWallpaper();

} // namespace VorleQuib::SettingsUI
