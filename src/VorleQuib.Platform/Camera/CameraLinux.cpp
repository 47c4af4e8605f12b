#include "VorleQuib.Platform/Camera/Camera.h"

#include "VorleQuib.Platform/Multimedia/MultimediaPlugin.h"

#include <mutex>

namespace VorleQuib::Camera {

namespace {

/// The cameras of the multimedia plug-in, which is loaded when they are first asked for.
class PluginCameras : public Cameras {
public:
    std::vector<Device> Devices() override { return Loaded().Devices(); }
    /// The desktop has no privacy switch for the camera: the plug-in is not loaded on the UI thread to ask.
    bool AccessGranted() override { return true; }
    std::unique_ptr<Capture> Open(const QString& id, Sharing sharing) override
    {
        return Loaded().Open(id, sharing);
    }

private:
    Cameras& Loaded()
    {
        std::lock_guard lock(mutex_);
        if (!cameras_)
            cameras_ = Multimedia::Plugin().Make<Cameras>("VorleQuibCameras");
        return *cameras_;
    }

    std::mutex mutex_;
    std::unique_ptr<Cameras> cameras_;
};

} // namespace

std::shared_ptr<Cameras> SystemCameras()
{
    static const auto cameras = std::make_shared<PluginCameras>();
    return cameras;
}

} // namespace VorleQuib::Camera
