/*
 * Turns paths into one standard form and builds file names that are not taken yet. Standardize
 * splits off the root, resolves the remaining segments and joins them again; SamePath and IsInside
 * compare only its results. The rules passed in decide on separators, roots and letter case, so
 * Windows paths can be handled on Linux too. Apart from the current folder and the existence test,
 * the disk is not consulted.
 */
#include "VorleQuib.Core/Tray/FileNaming.h"

#include <QDir>
#include <QFileInfo>

namespace VorleQuib {

PathRules PathRules::ForWindows()
{
    return {.Windows = true, .CurrentFolder = [] { return QDir::currentPath(); }};
}

PathRules PathRules::ForLinux()
{
    return {.Windows = false, .CurrentFolder = [] { return QDir::currentPath(); }};
}

namespace FileNaming {
namespace {

bool IsDriveLetter(QChar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// The root that begins the path ("/", "C:/", "//server/share"), or nothing for a relative path. `rest` gets
/// what follows it.
QString RootOf(const QString& path, const PathRules& rules, QString& rest)
{
    // Expects "/" as the separator, so backslashes must be replaced before the call. `rest` stays
    // untouched when nothing is returned.
    if (rules.Windows) {
        if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') {
            rest = path.mid(2);
            // "C:name" is relative to the drive's current folder, which only the shell knows; the drive's root
            // stands in for it.
            return path.left(2) + '/';
        }
        if (path.startsWith(QStringLiteral("//"))) {
            const QStringList parts = path.mid(2).split('/');
            // A share needs both names: "//server/share/a/b" gives "//server/share" and the rest
            // "a/b", while "//server" alone has no root here.
            if (parts.size() >= 2 && !parts[0].isEmpty() && !parts[1].isEmpty()) {
                rest = parts.mid(2).join('/');
                return "//" + parts[0] + '/' + parts[1];
            }
        }
        return {};
    }
    if (path.startsWith('/')) {
        rest = path.mid(1);
        return QStringLiteral("/");
    }
    return {};
}

} // namespace

QString Standardize(const QString& path, const PathRules& rules)
{
    QString text = path;
    if (rules.Windows)
        text.replace('\\', '/');
    QString rest;
    QString root = RootOf(text, rules, rest);
    // With the current folder "C:/Work", "a/b" becomes "C:/Work/a/b" and "/a" becomes "C:/a".
    if (root.isEmpty()) {
        QString current = rules.CurrentFolder ? rules.CurrentFolder() : QDir::currentPath();
        if (rules.Windows)
            current.replace('\\', '/');
        QString currentRest;
        root = RootOf(current, rules, currentRest);
        // A path rooted without a drive lies on the current folder's drive.
        rest = rules.Windows && text.startsWith('/') ? text : currentRest + '/' + text;
    }
    QStringList segments;
    for (const QString& segment : rest.split('/', Qt::SkipEmptyParts)) {
        if (segment == QStringLiteral("."))
            continue;
        if (segment == QStringLiteral("..")) {
            // ".." at the root is dropped, so the result never climbs above it: "/../a" gives
            // "/a".
            if (!segments.isEmpty())
                segments.removeLast();
            continue;
        }
        segments << segment;
    }
    if (segments.isEmpty())
        return root;
    // The roots "/" and "C:/" bring their separator along, a share root does not, so only the
    // share gets one here.
    return (root.endsWith('/') ? root : root + '/') + segments.join('/');
}

bool SamePath(const QString& a, const QString& b, const PathRules& rules)
{
    return Standardize(a, rules).compare(Standardize(b, rules), rules.Case()) == 0;
}

bool IsInside(const QString& path, const QString& folder, const PathRules& rules)
{
    const QString inner = Standardize(path, rules);
    QString outer = Standardize(folder, rules);
    // A root such as "C:/" ends in its separator already.
    if (!outer.endsWith('/'))
        outer += '/';
    // The longer size keeps a root out of itself: "C:/" equals its own prefix, while "C:/a" is
    // longer and inside.
    return inner.size() > outer.size() && inner.startsWith(outer, rules.Case());
}

QString LastSegment(const QString& path, const PathRules& rules)
{
    QString text = path;
    if (rules.Windows)
        text.replace('\\', '/');
    // Trailing separators go first, or "a/b/" would give an empty name instead of "b". A lone "/"
    // is kept by the size test and gives an empty name.
    while (text.size() > 1 && text.endsWith('/'))
        text.chop(1);
    // Without a separator lastIndexOf gives -1, so the whole text is the name.
    return text.mid(text.lastIndexOf('/') + 1);
}

QString Unique(const QString& stem, const QString& extension, const QString& folder, int start,
               const ExistenceTest& exists)
{
    const auto taken = [&](const QString& candidate) {
        return exists ? exists(candidate) : QFileInfo::exists(candidate);
    };
    const QString base = folder.endsWith('/') ? folder : folder + '/';
    QString candidate = base + stem + extension;
    // The plain name is tried before any number, and gaps are filled: with "a.txt" and "a 3.txt"
    // present and a start of 2, the result is "a 2.txt".
    for (int number = start; taken(candidate); ++number)
        candidate = base + stem + ' ' + QString::number(number) + extension;
    return candidate;
}

QString UniqueOutputPath(const QString& stem, QString extension, const QString& folder,
                         const ExistenceTest& exists)
{
    // "mp4" and ".mp4" give the same name; an empty extension stays empty, so no name ends in a
    // bare dot.
    if (!extension.isEmpty() && !extension.startsWith('.'))
        extension.prepend('.');
    return Unique(stem, extension, folder, 2, exists);
}

} // namespace FileNaming
} // namespace VorleQuib
