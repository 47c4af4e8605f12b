#pragma once

#include "VorleQuib.Ui/Core/Brush.h"

#include <QColor>
#include <QString>

/// The colours and font families of the settings window and of every view that wants its look.
namespace VorleQuib::SettingsTheme {

inline const QColor Window{32, 30, 37};
inline const QColor Sidebar{27, 25, 30};
inline const QColor Card{38, 35, 42};
/// Segmented tracks, pop-up buttons and value boxes.
inline const QColor Control{50, 47, 55};
/// Dividers and outlines.
inline const QColor Hairline{255, 255, 255, 15};
inline const QColor Accent{10, 132, 255};
/// The selected sidebar row.
inline const QColor AccentDeep{10, 100, 216};
inline const QColor Destructive{255, 69, 58};

// Section tints.
inline const QColor Gray{142, 142, 147};
inline const QColor Indigo{94, 92, 230};
inline const QColor Blue{10, 132, 255};
inline const QColor Orange{255, 159, 10};
inline const QColor Green{48, 209, 88};
inline const QColor Cyan{100, 210, 255};
inline const QColor Pink{255, 55, 95};
inline const QColor Teal{64, 200, 224};
inline const QColor Red{255, 69, 58};
inline const QColor Purple{191, 90, 242};
inline const QColor Yellow{255, 214, 10};
/// A tint that no section uses, for feature views.
inline const QColor Mint{102, 212, 207};

inline const QString TextFont = QStringLiteral("Segoe UI Variable Text");
inline const QString DisplayFont = QStringLiteral("Segoe UI Variable Display");
/// The second family stands in for glyphs the first lacks.
inline const QString IconFont = QStringLiteral("Segoe Fluent Icons, Segoe MDL2 Assets");

/// White at `opacity` (0 to 1), its alpha rounded half to even: 0.5 gives 128.
Brush White(double opacity);

/// The colour with its alpha replaced, rounded as in White.
QColor WithAlpha(const QColor& color, double opacity);

} // namespace VorleQuib::SettingsTheme
