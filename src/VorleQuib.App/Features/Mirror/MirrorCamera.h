#pragma once

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Mirror/MirrorMachine.h"
#include "VorleQuib.Platform/Camera/Camera.h"
#include "VorleQuib.Ui/Core/Event.h"

#include <QObject>
#include <QPointer>

#include <cstdint>

namespace VorleQuib {

class Image;

/// Runs one live camera preview into an image element. Call it on the UI thread; results come back there.
class MirrorCamera : public QObject {
public:
    using DevicesDone = std::function<void(std::vector<Camera::Device>)>;
    using StartDone = std::function<void(MirrorCameraResult)>;

    explicit MirrorCamera(std::shared_ptr<Camera::Cameras> cameras = Camera::SystemCameras());
    ~MirrorCamera() override;

    /// Lists the cameras on the pool and hands the list to `done` on the UI thread, unless `owner` is gone.
    /// A failure is logged and gives an empty list.
    static void Devices(QObject& owner, std::shared_ptr<Camera::Cameras> cameras, DevicesDone done);
    /// True when the program may use the camera, and when the system cannot say.
    static bool AccessGranted(Camera::Cameras& cameras);
    /// Opens camera `id` with `sharing`. Refused access propagates; any other failure is logged and gives none.
    static std::unique_ptr<Camera::Capture> Open(Camera::Cameras& cameras, const QString& id,
                                                 Camera::Sharing sharing);
    /// The colour source to show: the first preview stream, else the first record stream, else the first colour
    /// one; -1 when there is no colour source.
    static int ChooseSource(const std::vector<Camera::FrameSource>& sources);

    /// Stops what runs, then shows camera `deviceId` (or the first camera) in `element`. `notify` runs once,
    /// when the first picture is shown; `done` gets the result.
    void Start(const QString& deviceId, Image& element, std::function<void()> notify, StartDone done);
    /// Ends the preview and releases the camera; a start still under way reports Superseded.
    void Stop();
    void Dispose() { Stop(); }

    bool IsOpen() const { return capture_ != nullptr; }

    /// The running camera failed.
    Event<> Lost;

private:
    void Opened(std::uint32_t generation, std::unique_ptr<Camera::Capture> capture,
                const QPointer<Image>& element, const std::function<void()>& notify, const StartDone& done);

    std::shared_ptr<Camera::Cameras> cameras_;
    std::unique_ptr<Camera::Capture> capture_;
    bool previewing_ = false;
    QPointer<Image> element_;
    std::uint32_t generation_ = 0;
};

} // namespace VorleQuib
