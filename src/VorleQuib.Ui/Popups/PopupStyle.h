#pragma once

#include <QColor>

/// The look that menus, flyouts, tool tips and dialogs share: dark surfaces with a faint light edge.
namespace VorleQuib::PopupStyle {

inline const QColor Surface(44, 44, 44);
/// White at 0.08.
inline const QColor Edge(255, 255, 255, 20);
/// White at 0.06.
inline const QColor Hover(255, 255, 255, 15);
inline const QColor Text(254, 254, 254);
/// Text of what cannot be chosen now.
inline const QColor DisabledText(254, 254, 254, 92);
inline constexpr double Radius = 8;
inline const QColor Accent(10, 132, 255);

} // namespace VorleQuib::PopupStyle
