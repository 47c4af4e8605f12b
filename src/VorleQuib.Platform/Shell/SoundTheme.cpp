#include "VorleQuib.Platform/Shell/SoundTheme.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace VorleQuib::SoundTheme {
namespace {

constexpr QStringView FallbackTheme = u"freedesktop";
// In the order a theme's folder is searched; a ".disabled" file silences the sound.
constexpr QStringView Extensions[] = {u".disabled", u".oga", u".ogg", u".wav"};
// Inherited themes form a chain; a loop in broken index files must end.
constexpr int MaxThemes = 16;

struct Theme {
    /// The theme's folders that hold sounds, in each data folder that has the theme.
    QStringList SoundFolders;
    QStringList Inherits;
};

QStringList ListOf(const QSettings& index, const QString& key)
{
    QStringList values;
    // QSettings splits a list at commas already; a single value comes as a text.
    for (const QString& value : index.value(key).toStringList())
        for (const QString& part : value.split(u',', Qt::SkipEmptyParts))
            if (!part.trimmed().isEmpty())
                values += part.trimmed();
    return values;
}

Theme Read(const Search& search, const QString& name)
{
    Theme theme;
    for (const QString& data : search.DataFolders) {
        const QDir folder(QDir(data).filePath(QStringLiteral("sounds/") + name));
        const QString indexPath = folder.filePath(QStringLiteral("index.theme"));
        if (!QFileInfo(indexPath).isFile())
            continue;
        const QSettings index(indexPath, QSettings::IniFormat);
        for (const QString& directory : ListOf(index, QStringLiteral("Sound Theme/Directories")))
            theme.SoundFolders += folder.filePath(directory);
        if (theme.Inherits.isEmpty())
            theme.Inherits = ListOf(index, QStringLiteral("Sound Theme/Inherits"));
    }
    return theme;
}

/// The themes to search in order: the chosen one, what it inherits (depth first), then the common one.
std::vector<Theme> Chain(const Search& search)
{
    std::vector<Theme> chain;
    QStringList seen;
    QStringList pending{search.Theme.trimmed()};
    while (!pending.isEmpty() && int(seen.size()) < MaxThemes) {
        const QString name = pending.takeFirst();
        if (name.isEmpty() || name.contains(u'/') || name == u".." || seen.contains(name))
            continue;
        seen += name;
        Theme theme = Read(search, name);
        pending = theme.Inherits + pending;
        chain.push_back(std::move(theme));
    }
    if (!seen.contains(FallbackTheme.toString()))
        chain.push_back(Read(search, FallbackTheme.toString()));
    return chain;
}

} // namespace

std::optional<QString> Find(const Search& search, const QString& name)
{
    const std::vector<Theme> chain = Chain(search);
    for (QString wanted = name; !wanted.isEmpty();
         wanted.truncate(std::max<qsizetype>(wanted.lastIndexOf(u'-'), 0))) {
        for (const Theme& theme : chain)
            for (const QString& folder : theme.SoundFolders)
                for (QStringView extension : Extensions) {
                    const QString path = QDir(folder).filePath(wanted + extension.toString());
                    if (!QFileInfo(path).isFile())
                        continue;
                    if (extension == u".disabled")
                        return std::nullopt;
                    return path;
                }
    }
    return std::nullopt;
}

} // namespace VorleQuib::SoundTheme
