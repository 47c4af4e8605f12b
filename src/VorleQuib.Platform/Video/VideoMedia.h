#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

// What the multimedia plug-in offers for video, between the program and the plug-in. Header only: both sides
// compile it.

namespace VorleQuib::VideoMedia {

/// A playing video inside the plug-in. UI thread.
class Player {
public:
    virtual ~Player() = default;
    virtual double Position() const = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void SetPosition(double seconds) = 0;
};

/// Called on the UI thread.
struct Callbacks {
    std::function<void(const QImage& frame)> Frame;
    std::function<void(const QString& message)> Failed;
};

class Service {
public:
    virtual ~Service() = default;

    virtual std::unique_ptr<Player> Open(const QString& path, Callbacks callbacks) = 0;
    /// Blocking, off the UI thread; they throw std::exception.
    virtual double Duration(const QString& path) = 0;
    virtual void Thumbnails(const QString& path, const std::vector<double>& times, QSize size,
                            std::stop_token stop, const std::function<void(QImage)>& picture) = 0;
};

/// The plug-in's entry point that makes the service.
inline constexpr const char* EntryName = "VorleQuibVideo";

} // namespace VorleQuib::VideoMedia
