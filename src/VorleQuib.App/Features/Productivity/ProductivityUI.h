#pragma once

#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <functional>

namespace VorleQuib {

struct WidgetContext;

/// The building blocks that the productivity views and their neighbours share. Each builder returns a new
/// element that the caller takes over. UI thread only.
namespace ProductivityUI {

inline const QString DisplayFont = Fonts::DisplayFamily;

/// One line, cut with an ellipsis, vertically centred.
TextBlock* Text(const QString& text, double size, QFont::Weight weight, Brush brush);
/// The glyph of the icon font; it takes no pointer input.
FontIcon* Icon(char32_t glyph, double size, Brush brush);
/// A box that draws nothing but its text: no background, border or padding, one line, no spelling marks.
TextBox* PlainTextBox(double size, QFont::Weight weight, Brush text, Brush placeholder,
                      const QString& placeholderText);
/// The first element below `root`, by accessible name: a child before its descendants, a whole subtree before
/// the next sibling.
Element* FindDescendant(Element& root, const QString& name);

/// A tap runs the action; a double tap is taken too, so that it never reaches the overlay or a parent. With
/// `shrink`, the element shrinks to 0.85 about the centre of `width` × `height` while pressed.
void Clickable(Element& element, double width, double height, std::function<void()> action, bool shrink);
/// Clickable with the shrink centred on the element's size, whatever it becomes.
void ClickableAuto(Element& element, std::function<void()> action);

/// Enter runs `enter` and Escape `escape` (when given), each taking the key.
void OnEnterAndEscape(Element& element, std::function<void()> enter, std::function<void()> escape = {});

/// Channels and alpha from 0 to 1, each to 8 bits with halves to even.
QColor Rgb(double red, double green, double blue, double alpha = 1);
QColor WhiteColor(double opacity);
/// Each channel, alpha included, from a to b.
QColor Lerp(const QColor& a, const QColor& b, double t);

/// The widget's width less the padding the row leaves at its place.
double InnerWidth(const WidgetContext& context);
/// Whether the system has animations turned off; asked anew each time.
bool ReduceMotion();

/// The amber warning of a database that is not being kept as usual, or nothing while it is.
Element* StorageWarning();

/// Runs a view's action on the stores; a failure is logged as "productivity: <what> failed: " and the
/// message, and false is returned, so that the view can redraw from what the store holds.
bool Try(const QString& what, const std::function<void()>& action);

} // namespace ProductivityUI
} // namespace VorleQuib
