#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace VorleQuib {

enum class RadioKind { Other, WiFi, MobileBroadband, Bluetooth, FM };
enum class RadioState { Unknown, On, Off, Disabled };
/// Whether the system let this program switch a radio.
enum class RadioAccess { Unspecified, Allowed, DeniedByUser, DeniedBySystem };

/// One radio of the computer. StateChanged is raised on the UI thread.
class Radio : public QObject {
    Q_OBJECT
public:
    using Failed = std::function<void(const QString& message)>;

    virtual RadioKind Kind() const = 0;
    /// As last reported by the system.
    virtual RadioState State() const = 0;
    /// Answers on the UI thread, on a later turn, unless `owner` is gone.
    virtual void SetState(RadioState target, QObject& owner, std::function<void(RadioAccess)> done,
                          Failed failed) = 0;

signals:
    void StateChanged();
};

/// The computer's radios. Answers come on the UI thread, on a later turn, and not at all once their owner is
/// gone; a failure brings the system's message.
class Radios {
public:
    using Failed = Radio::Failed;

    static std::unique_ptr<Radios> Create();
    virtual ~Radios() = default;

    virtual void GetRadios(QObject& owner, std::function<void(std::vector<std::shared_ptr<Radio>>)> done,
                           Failed failed) = 0;
    /// Asks the user, where the system asks, whether this program may switch radios.
    virtual void RequestAccess(QObject& owner, std::function<void(RadioAccess)> done, Failed failed) = 0;
};

} // namespace VorleQuib
