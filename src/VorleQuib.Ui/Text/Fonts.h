#pragma once

#include <QFont>
#include <QStringList>

/// The fonts that views name and the stand-ins shipped for where the system lacks them.
namespace VorleQuib::Fonts {

inline const QString TextFamily = QStringLiteral("Segoe UI Variable Text");
inline const QString DisplayFamily = QStringLiteral("Segoe UI Variable Display");
inline const QString IconFamily = QStringLiteral("Segoe Fluent Icons");
inline const QString IconFallbackFamily = QStringLiteral("Segoe MDL2 Assets");
/// The icons shipped in Assets/Fonts, at the same code points as the system's icon font.
inline const QString ShippedIconFamily = QStringLiteral("VorleQuib Icons");
inline const QString MonospaceFamily = QStringLiteral("Cascadia Mono");

/// Registers every font file of `folder` (Assets/Fonts beside the program). Returns how many it took.
int LoadFolder(const QString& folder);

/// `family` followed by what stands in for it where it is not installed: Inter for the text faces, Inter
/// Display for the display face, JetBrains Mono for the monospace faces, the shipped icons for the icon faces.
/// A family list that names several faces, comma-separated, is split.
QStringList Families(const QString& family);

/// A font of that family and size in device-independent pixels (fractions allowed) and weight.
QFont Make(const QString& family, double pixels, QFont::Weight weight = QFont::Normal);

} // namespace VorleQuib::Fonts
