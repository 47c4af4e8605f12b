#pragma once

#include <QPoint>
#include <QString>

class QWidget;

namespace VorleQuib {

class ElementView;

/// The tips shown while the pointer rests on an element that has a ToolTipText: a small dark rounded box with
/// 12 px text, after the delay the system uses for its own tips. A tip never takes the keyboard or the pointer:
/// it is transparent for input and shown without activating.
namespace ToolTips {

/// Watches the view's pointer to show the tips of its elements. Every ElementView calls it.
void Attach(ElementView& view);

/// Shows `text` near `at` (screen coordinates) until Hide, or until it has been up for a while. Attached views
/// also hide it when the pointer leaves the element, or a button or key is pressed. The text wraps at
/// `maxWidth`, or at the width all tips share when it is 0.
void Show(QPoint at, const QString& text, double maxWidth = 0);
void Hide();
/// The tip's window while a tip is up.
QWidget* Current();

/// How long the pointer rests before a tip appears, how long it stays, and how soon the next one follows.
int InitialDelayMs();
int VisibleMs();
int ReshowDelayMs();

} // namespace ToolTips
} // namespace VorleQuib
