// A program's icon is the one its desktop entry names, looked up in the icon themes' folders (the default
// theme, then the loose pixmaps); a program without an entry is tried under its own name.

#include "VorleQuib.Platform/ProcessInfo/ExecutableIcons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

namespace VorleQuib::ExecutableIcons {
namespace {

QStringList DataFolders()
{
    return QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
}

/// The program that an entry's command starts, by file name; arguments and field codes are left out.
QString CommandProgram(const QString& exec)
{
    const QString first = exec.trimmed().section(QChar(' '), 0, 0).remove(QChar('"'));
    return QFileInfo(first).fileName();
}

struct Entry {
    QString Exec;
    QString TryExec;
    QString Icon;
};

/// The keys of an entry's main group that tell its program and icon. Read by hand: a settings reader would
/// take a command's commas for a list and its backslashes for escapes.
Entry ReadEntry(const QString& path)
{
    Entry entry;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entry;
    bool inMain = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QChar('['))) {
            inMain = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QChar('='));
        if (!inMain || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QStringLiteral("Exec"))
            entry.Exec = value;
        else if (key == QStringLiteral("TryExec"))
            entry.TryExec = value;
        else if (key == QStringLiteral("Icon"))
            entry.Icon = value;
    }
    return entry;
}

/// The icon named by the desktop entry whose command starts `program`, or nothing.
std::optional<QString> EntryIcon(const QString& program)
{
    for (const QString& folder : DataFolders()) {
        const QDir applications(folder + QStringLiteral("/applications"));
        for (const QString& file : applications.entryList({QStringLiteral("*.desktop")}, QDir::Files)) {
            const Entry entry = ReadEntry(applications.filePath(file));
            if (!entry.Icon.isEmpty() &&
                (CommandProgram(entry.Exec) == program || QFileInfo(entry.TryExec).fileName() == program))
                return entry.Icon;
        }
    }
    return std::nullopt;
}

std::optional<QImage> Load(const QString& file, int size)
{
    QImageReader reader(file);
    if (!reader.canRead())
        return std::nullopt;
    const QSize natural = reader.size();
    if (natural.isValid() && (natural.width() > size || natural.height() > size))
        reader.setScaledSize(natural.scaled(size, size, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        throw Error(file + ": " + reader.errorString());
    return image;
}

/// The theme's picture of `name`: the smallest of at least `size` pixels, else the largest.
std::optional<QImage> ThemeIcon(const QString& name, int size)
{
    if (QFileInfo(name).isAbsolute())
        return Load(name, size);
    QString best;
    int bestSize = 0;
    for (const QString& folder : DataFolders()) {
        const QDir theme(folder + QStringLiteral("/icons/hicolor"));
        for (const QString& sizes : theme.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString file =
                theme.filePath(sizes + QStringLiteral("/apps/") + name + QStringLiteral(".png"));
            if (!QFileInfo::exists(file))
                continue;
            const int edge = sizes.section(QChar('x'), 0, 0).toInt();
            const bool better = best.isEmpty() || (edge >= size && (bestSize < size || edge < bestSize)) ||
                                (edge < size && bestSize < size && edge > bestSize);
            if (better) {
                best = file;
                bestSize = edge;
            }
        }
        for (const char* ending : {".png", ".xpm"}) {
            const QString pixmap = folder + QStringLiteral("/pixmaps/") + name + QLatin1String(ending);
            if (best.isEmpty() && QFileInfo::exists(pixmap))
                best = pixmap;
        }
    }
    if (best.isEmpty())
        return std::nullopt;
    return Load(best, size);
}

} // namespace

std::optional<QImage> ForExecutable(const QString& path, int size)
{
    const QString program = QFileInfo(path).fileName();
    if (program.isEmpty())
        return std::nullopt;
    if (const auto icon = EntryIcon(program))
        if (auto image = ThemeIcon(*icon, size))
            return image;
    return ThemeIcon(program, size);
}

std::optional<QImage> ForPackagedApp(const QString&, int)
{
    throw Error("packaged applications are unavailable on this system");
}

} // namespace VorleQuib::ExecutableIcons
