#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace VorleQuib {

/// One audio session as one read of the mixer saw it.
struct AudioSessionInfo {
    /// The process name in lower case with ".exe"; empty when the process could not be described.
    QString AppKey;
    QString Name;
    std::int32_t ProcessId = 0;
    bool IsActive = false;
    /// 0..1; 0 when muted.
    double Volume = 1;
    bool IsSystemSounds = false;
};

/// One application in the mixer.
struct AppVolumeRow {
    /// The application key in lower case.
    QString Id;
    QString Name;
    std::int32_t ProcessId = 0;
    /// Distinct, ascending.
    std::vector<std::int32_t> ProcessIds;
    bool IsPlaying = false;
    double Volume = 1;

    /// Whether a new read changes what the pill shows.
    static bool SameOnScreen(const AppVolumeRow& a, const AppVolumeRow& b);
};

namespace AppVolume {

/// One row per application: sessions grouped by key, playing rows first, silent ones at full volume left out
/// unless `keep` holds them.
std::vector<AppVolumeRow> Rows(const std::vector<AudioSessionInfo>& sessions, const QSet<QString>& keep,
                               std::int32_t ownProcessId);
/// "Microsoft Edge.exe" gives "Edge".
QString ShortName(const QString& name);
/// Not a number gives `upper`.
double Clamp(double value, double upper);
double FromDrag(double x, double width);
double FillWidth(double volume, double width, double minimum);

} // namespace AppVolume

/// Turns wheel deltas into whole volume steps of 8 units, carrying the remainder.
class SwipeStepper {
public:
    int Add(double delta);
    double Remainder() const { return accumulated_; }

private:
    double accumulated_ = 0;
};

/// Writes the latest value of one key at a time, in order: a value set while a write of its key is under way
/// waits for it and replaces any older one waiting, so an older value is never written after a newer one.
/// `write` runs one write and calls its continuation when done; UI thread only.
template <class Key, class Value>
class LatestWriter {
public:
    using Write = std::function<void(const Key&, const Value&, std::function<void()> done)>;

    explicit LatestWriter(Write write) : write_(std::move(write)) {}

    void Set(const Key& key, const Value& value)
    {
        Slot& slot = slots_[key];
        slot.Pending = value;
        if (!slot.Writing)
            Drain(key);
    }

    bool IsWriting(const Key& key) const
    {
        const auto found = slots_.find(key);
        return found != slots_.end() && found->second.Writing;
    }

private:
    struct Slot {
        std::optional<Value> Pending;
        bool Writing = false;
    };

    void Drain(const Key& key)
    {
        Slot& slot = slots_[key];
        if (!slot.Pending) {
            slot.Writing = false;
            return;
        }
        const Value value = *std::exchange(slot.Pending, std::nullopt);
        slot.Writing = true;
        write_(key, value, [this, key] { Drain(key); });
    }

    Write write_;
    std::map<Key, Slot> slots_;
};

/// Writes the latest value, one write at a time: a value set while a write is under way replaces any older one
/// waiting, and intermediate values are never written. UI thread only.
template <class Value>
class CoalescingWriter {
public:
    using Write = std::function<void(const Value&, std::function<void()> done)>;

    explicit CoalescingWriter(Write write)
        : writer_([write = std::move(write)](const int&, const Value& value, std::function<void()> done) {
              write(value, std::move(done));
          })
    {
    }

    void Set(const Value& value) { writer_.Set(0, value); }
    bool IsWriting() const { return writer_.IsWriting(0); }

private:
    LatestWriter<int, Value> writer_;
};

} // namespace VorleQuib
