#pragma once

#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Media/AppVolume.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace VorleQuib {

class AudioSessions;
class Timer;

/// The one per-application volume mixer: the applications that have sound sessions on the default output
/// device, with their volumes, and the volume of that device. It reads the system only while some view shows
/// it (once at once, then every second), off the UI thread, and hands what it read back to the UI thread.
/// Every call is made on the UI thread; Changed is raised there.
class AppMixerService : public QObject {
    Q_OBJECT
public:
    struct Snapshot {
        std::vector<AppVolumeRow> Rows;
        /// 0..1; 0 while the device is muted.
        double OutputVolume = 0;
        QString OutputName;
    };

    static AppMixerService& Instance();

    /// The program uses Instance; a test makes its own over the sessions it gives.
    explicit AppMixerService(std::shared_ptr<AudioSessions> sessions);
    ~AppMixerService() override;

    const std::vector<AppVolumeRow>& Rows() const { return rows_; }
    /// 0..1; 0 while the device is muted.
    double OutputVolume() const { return outputVolume_; }
    /// The output device's friendly name; empty when unknown.
    const QString& OutputName() const { return outputName_; }
    /// The last read succeeded, so the output device is known.
    bool HasSnapshot() const { return hasSnapshot_; }

    /// A view showing the mixer was loaded; pairs with BecameHidden.
    void BecameVisible();
    void BecameHidden();
    int Viewers() const { return viewers_; }

    /// The output pill moved: shown at once, written to the device soon, the latest value winning.
    void SetOutputVolume(double volume);
    /// One application's pill moved: shown at once, then written to every session of the application; an
    /// application's writes are made in order and the latest wins.
    void SetVolume(const AppVolumeRow& row, double volume);
    /// Every listed application back to full volume.
    void ResetAll();
    /// Starts one read unless one is under way; the poll timer calls it too.
    void Refresh();

    /// Whether nothing is being read or written now (for tests and the program's end).
    bool IsIdle() const;

signals:
    void Changed();

private:
    struct Work;

    void Apply(std::optional<Snapshot> snapshot);

    std::shared_ptr<Work> work_;
    Stopwatch clock_;
    std::unique_ptr<Timer> pollTimer_;
    std::vector<AppVolumeRow> rows_;
    QString outputName_;
    double holdUntil_ = 0;
    double outputVolume_ = 0;
    int viewers_ = 0;
    bool refreshing_ = false;
    bool hasSnapshot_ = false;
    std::unique_ptr<LatestWriter<QString, double>> appWriter_;
    std::unique_ptr<CoalescingWriter<double>> outputWriter_;
    int writesInFlight_ = 0;
};

} // namespace VorleQuib
