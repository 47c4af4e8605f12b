// The first backlight device of the folder, by name: its "brightness" of "max_brightness". The kernel announces
// a change of the level as a modification of "brightness" or "actual_brightness", which inotify reports.

#include "VorleQuib.Platform/Brightness/BrightnessMonitor.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>

namespace VorleQuib {
namespace {

std::optional<double> ReadNumber(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const double value = file.readAll().trimmed().toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

class LinuxBrightnessMonitor final : public QObject, public BrightnessMonitor {
public:
    LinuxBrightnessMonitor(Handler handler, QString device, int watch)
        : handler_(std::move(handler)), device_(std::move(device)), watch_(watch),
          notifier_(watch, QSocketNotifier::Read)
    {
        connect(&notifier_, &QSocketNotifier::activated, this, &LinuxBrightnessMonitor::OnNotified);
        // As Windows does, the level at the start comes as a first report.
        Post(*this, [this] { Report(); });
    }

    ~LinuxBrightnessMonitor() override { close(watch_); }

private:
    void OnNotified()
    {
        alignas(inotify_event) char buffer[4096];
        bool changed = false;
        for (;;) {
            const ssize_t length = read(watch_, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                const QString name = event->len ? QString::fromUtf8(event->name) : QString();
                if (name == "brightness" || name == "actual_brightness")
                    changed = true;
                offset += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        if (changed)
            Report();
    }

    void Report()
    {
        const auto level = ReadNumber(device_ + "/brightness");
        const auto maximum = ReadNumber(device_ + "/max_brightness");
        if (!level || !maximum || *maximum <= 0)
            return;
        const double percent = std::clamp(*level / *maximum * 100, 0.0, 100.0);
        handler_(std::uint32_t(std::lround(percent)));
    }

    Handler handler_;
    QString device_;
    int watch_;
    QSocketNotifier notifier_;
};

} // namespace

std::unique_ptr<BrightnessMonitor> BrightnessMonitor::Start(Handler handler, QString& failure,
                                                            const std::optional<QString>& folder)
{
    const QDir devices(folder.value_or("/sys/class/backlight"));
    QString device;
    for (const QString& name : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = devices.filePath(name);
        if (QFile::exists(path + "/brightness") && QFile::exists(path + "/max_brightness")) {
            device = path;
            break;
        }
    }
    if (device.isEmpty()) {
        failure = "no backlight in " + devices.path();
        return nullptr;
    }
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, QFile::encodeName(device).constData(), IN_MODIFY) < 0) {
        failure = QStringLiteral("cannot watch %1: %2").arg(device, QString::fromLocal8Bit(strerror(errno)));
        if (watch >= 0)
            close(watch);
        return nullptr;
    }
    return std::make_unique<LinuxBrightnessMonitor>(std::move(handler), device, watch);
}

} // namespace VorleQuib
