#include "VorleQuib.Ui/Text/Fonts.h"

#include <QDir>
#include <QFontDatabase>

namespace VorleQuib::Fonts {

int LoadFolder(const QString& folder)
{
    int loaded = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({"*.ttf", "*.otf"}, QDir::Files, QDir::Name)) {
        if (QFontDatabase::addApplicationFont(dir.filePath(name)) >= 0)
            ++loaded;
    }
    return loaded;
}

QStringList Families(const QString& family)
{
    QStringList families;
    for (QString name : family.split(u',')) {
        name = name.trimmed();
        if (!name.isEmpty() && !families.contains(name))
            families.append(name);
    }
    const bool icons = families.contains(IconFamily) || families.contains(IconFallbackFamily);
    if (icons) {
        for (const QString& name : {IconFamily, IconFallbackFamily, ShippedIconFamily}) {
            if (!families.contains(name))
                families.append(name);
        }
        return families;
    }
    // Stand-ins go after every named face, so that an installed system face always wins.
    const auto has = [&](const char* prefix) {
        return std::any_of(families.begin(), families.end(),
                           [&](const QString& name) { return name.startsWith(QLatin1String(prefix)); });
    };
    QStringList standIns;
    if (has("Segoe UI Variable Display"))
        standIns << QStringLiteral("Inter Display");
    if (has("Cascadia") || has("Consolas"))
        standIns << QStringLiteral("JetBrains Mono");
    if (has("Segoe UI") || families.isEmpty())
        standIns << QStringLiteral("Segoe UI") << QStringLiteral("Inter");
    for (const QString& name : standIns) {
        if (!families.contains(name))
            families.append(name);
    }
    // Emoji and symbols that the text faces lack.
    families.append(QStringLiteral("Noto Color Emoji"));
    families.append(ShippedIconFamily);
    return families;
}

QFont Make(const QString& family, double pixels, QFont::Weight weight)
{
    QFont font;
    font.setFamilies(Families(family));
    // Point sizes keep fractions; at the 96 dots an inch that Qt's logical coordinates stand for, 1 px is 0.75
    // pt.
    font.setPointSizeF(std::max(1.0, pixels) * 0.75);
    font.setWeight(weight);
    font.setKerning(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace VorleQuib::Fonts
