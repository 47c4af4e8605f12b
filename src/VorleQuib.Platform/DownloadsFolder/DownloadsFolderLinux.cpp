#include "VorleQuib.Platform/DownloadsFolder/DownloadsFolder.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VorleQuib {
namespace {

std::string SystemError(int error)
{
    return std::strerror(error);
}

class InotifyWatcher final : public FolderWatcher {
public:
    explicit InotifyWatcher(const QString& folder) : folder_(folder)
    {
        descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (descriptor_ < 0)
            throw FolderError(SystemError(errno));
        const auto events = IN_CREATE | IN_DELETE | IN_MODIFY | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                            IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
        if (inotify_add_watch(descriptor_, QFile::encodeName(folder).constData(), events) < 0) {
            const int error = errno;
            close(descriptor_);
            throw FolderError(SystemError(error));
        }
        notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Drain(); });
    }

    ~InotifyWatcher() override
    {
        notifier_.reset();
        close(descriptor_);
    }

private:
    void Drain()
    {
        alignas(inotify_event) char buffer[16384];
        bool changed = false;
        bool overflowed = false;
        bool gone = false;
        QStringList appeared;
        QStringList disappeared;
        for (;;) {
            const ssize_t length = read(descriptor_, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                if (event->mask & IN_Q_OVERFLOW)
                    overflowed = true;
                else
                    changed = true;
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))
                    gone = true;
                if (event->len > 0 && !(event->mask & IN_ISDIR)) {
                    const QString path = QDir(folder_).filePath(QFile::decodeName(event->name));
                    if (event->mask & (IN_CREATE | IN_MOVED_TO))
                        appeared << path;
                    else if (event->mask & (IN_DELETE | IN_MOVED_FROM))
                        disappeared << path;
                }
                offset += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        if (overflowed)
            emit Failed(QStringLiteral("too many changes at once; some were not reported"));
        if (gone)
            emit Failed(QStringLiteral("the folder was removed or moved; nothing more is reported"));
        for (const QString& path : appeared)
            emit Appeared(path);
        for (const QString& path : disappeared)
            emit Disappeared(path);
        if (changed)
            emit Changed();
    }

    QString folder_;
    int descriptor_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace

std::optional<QString> DownloadsFolder::Find()
{
    // The desktop's own choice (user-dirs.dirs), which falls back to the home folder's "Downloads".
    for (const QString& candidate : {QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
                                     QDir::home().filePath(QStringLiteral("Downloads"))}) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    }
    return std::nullopt;
}

std::vector<FolderFile> DownloadsFolder::List(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    DIR* directory = opendir(name.constData());
    if (!directory)
        throw FolderError(SystemError(errno));
    const int descriptor = dirfd(directory);
    std::vector<FolderFile> files;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(directory);
        if (!entry) {
            const int error = errno;
            closedir(directory);
            if (error != 0)
                throw FolderError(SystemError(error));
            return files;
        }
        const std::string_view fileName(entry->d_name);
        if (fileName == "." || fileName == "..")
            continue;
        struct statx status {};
        if (statx(descriptor, entry->d_name, AT_SYMLINK_NOFOLLOW,
                  STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME, &status) != 0) {
            // Gone since the folder was read: not a failure of the listing.
            if (errno == ENOENT)
                continue;
            const int error = errno;
            closedir(directory);
            throw FolderError(SystemError(error));
        }
        if (!S_ISREG(status.stx_mode))
            continue;
        const auto instant = [](const statx_timestamp& time) {
            return Instant(std::chrono::sys_seconds(std::chrono::seconds(time.tv_sec))) +
                   std::chrono::duration_cast<Ticks>(std::chrono::nanoseconds(time.tv_nsec));
        };
        FolderFile file;
        file.Name = QFile::decodeName(entry->d_name);
        file.Length = std::int64_t(status.stx_size);
        file.Hidden = fileName.front() == '.';
        file.Touched = instant(status.stx_mtime);
        if ((status.stx_mask & STATX_BTIME) && instant(status.stx_btime) > file.Touched)
            file.Touched = instant(status.stx_btime);
        files.push_back(std::move(file));
    }
}

std::optional<std::int64_t> DownloadsFolder::LiveLength(const QString& path)
{
    // Without waiting: a pipe given a partial's name since the listing would hold the open for good.
    const int descriptor = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status {};
    const bool read = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    close(descriptor);
    return read ? std::optional<std::int64_t>(status.st_size) : std::nullopt;
}

void DownloadsFolder::Reveal(const QString& path, std::function<void(const QString& message)> failed)
{
    // The desktop's file manager, through the interface that file managers share for showing a file selected.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 10000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [failed = std::move(failed)](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         if (finished->isError() && failed)
                             failed(finished->error().message());
                     });
}

std::unique_ptr<FolderWatcher> FolderWatcher::Create(const QString& folder)
{
    return std::make_unique<InotifyWatcher>(folder);
}

} // namespace VorleQuib
