/*
 * Shows a camera's preview in an Image, doing the slow listing and opening in the background and
 * attaching the result on the UI thread. Start and Stop both raise generation_, and later steps
 * compare the number they captured with it, so that an abandoned start cannot touch the current
 * one. Frames arrive on the camera's thread and cross over through NewestFrame, which holds at
 * most one.
 */
#include "VorleQuib.App/Features/Mirror/MirrorCamera.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Ui/Controls/Image.h"

#include <mutex>

namespace VorleQuib {

namespace {

QString SharingName(Camera::Sharing sharing)
{
    return sharing == Camera::Sharing::SharedReadOnly ? QStringLiteral("SharedReadOnly")
                                                      : QStringLiteral("ExclusiveControl");
}

/// Closes a capture, logging what goes wrong.
void CloseQuietly(std::unique_ptr<Camera::Capture> capture, bool previewing)
{
    // Null is accepted, so Stop can be called with no camera open.
    if (!capture)
        return;
    if (previewing) {
        try {
            capture->StopPreview();
        } catch (const std::exception& error) {
            Log::Info("mirror: stop failed: {0}", error.what());
        }
    }
    // Tried separately from stopping the preview, so that a failure there does not skip the
    // closing.
    try {
        capture->Close();
    } catch (const std::exception& error) {
        Log::Info("mirror: stop failed: {0}", error.what());
    }
}

/// The camera's latest frame that the UI thread has not shown yet, handed over from the camera's thread.
class NewestFrame {
public:
    /// Keeps `frame` in place of any frame still waiting; true when nothing was waiting, so that one post to
    /// the UI thread is due.
    bool Put(const QImage& frame)
    {
        // If frames A, B and C arrive before the UI thread runs, A finds the slot empty and
        // returns true, while B and C only replace the waiting frame. One post is made, and it
        // shows C.
        const std::scoped_lock guard(lock_);
        const bool wasEmpty = frame_.isNull();
        frame_ = frame;
        return wasEmpty;
    }

    QImage Take()
    {
        const std::scoped_lock guard(lock_);
        // Emptying the slot is what makes the next Put return true and so cause a new post.
        return std::exchange(frame_, QImage());
    }

private:
    // Guards frame_, which the camera's thread writes and the UI thread takes.
    std::mutex lock_;
    QImage frame_;
};

} // namespace

MirrorCamera::MirrorCamera(std::shared_ptr<Camera::Cameras> cameras) : cameras_(std::move(cameras)) {}

MirrorCamera::~MirrorCamera()
{
    Stop();
}

// A failed listing is logged and becomes an empty list, which Start reports as NoCamera. The task
// holds its own share of `cameras`, so the object lives until the listing ends even if the caller
// drops it.
void MirrorCamera::Devices(QObject& owner, std::shared_ptr<Camera::Cameras> cameras, DevicesDone done)
{
    RunInBackground(
        owner,
        [cameras = std::move(cameras)]() -> std::vector<Camera::Device> {
            try {
                return cameras->Devices();
            } catch (const std::exception& error) {
                Log::Info("mirror: cannot list cameras: {0}", error.what());
                return {};
            }
        },
        std::move(done));
}

bool MirrorCamera::AccessGranted(Camera::Cameras& cameras)
{
    try {
        return cameras.AccessGranted();
    } catch (const std::exception&) {
        // A query that throws counts as granted, so false means that access is known to be
        // refused.
        return true;
    }
}

// An ordinary failure becomes null, which lets the caller try another sharing mode. A refused
// access is passed on instead, so no second mode is tried and Start can report it as such.
std::unique_ptr<Camera::Capture> MirrorCamera::Open(Camera::Cameras& cameras, const QString& id,
                                                    Camera::Sharing sharing)
{
    try {
        return cameras.Open(id, sharing);
    } catch (const Camera::AccessDenied&) {
        throw;
    } catch (const std::exception& error) {
        Log::Info("mirror: {0} open failed: {1}", SharingName(sharing), error.what());
        return nullptr;
    }
}

// Among colour sources, the first preview stream wins at once, then the first record stream, then
// the first of any kind; -1 means there is none. With a non-colour source at 0, another colour
// stream at 1 and a record stream at 2, the result is 2; a preview stream at 3 would make it 3.
int MirrorCamera::ChooseSource(const std::vector<Camera::FrameSource>& sources)
{
    int record = -1;
    int color = -1;
    for (int index = 0; index < int(sources.size()); ++index) {
        const Camera::FrameSource& source = sources[std::size_t(index)];
        if (source.Kind != Camera::FrameKind::Color)
            continue;
        if (source.Stream == Camera::StreamType::VideoPreview)
            return index;
        if (source.Stream == Camera::StreamType::VideoRecord && record < 0)
            record = index;
        if (color < 0)
            color = index;
    }
    return record >= 0 ? record : color;
}

void MirrorCamera::Start(const QString& deviceId, Image& element, std::function<void()> notify, StartDone done)
{
    // Ends any earlier preview and raises the generation, so the number has to be captured after
    // this call.
    Stop();
    const std::uint32_t generation = generation_;
    // The element may be destroyed while the camera is being opened; the guarded pointer then
    // reads as null.
    QPointer<Image> target(&element);
    Devices(*this, cameras_,
            [this, generation, deviceId, target, notify = std::move(notify),
             done = std::move(done)](std::vector<Camera::Device> devices) mutable {
                if (generation_ != generation)
                    return done(MirrorCameraResult::Superseded);
                if (devices.empty())
                    return done(MirrorCameraResult::NoCamera);
                std::vector<QString> ids;
                for (const Camera::Device& device : devices)
                    ids.push_back(device.Id);
                // Indexing relies on the list not being empty, which has been checked above.
                const QString chosen = ids[std::size_t(MirrorCameras::IndexOf(ids, deviceId))];
                // A local share, so the background task does not reach into this object.
                std::shared_ptr<Camera::Cameras> cameras = cameras_;
                RunInBackground(
                    *this,
                    [cameras, chosen]() -> std::unique_ptr<Camera::Capture> {
                        // A capture that never reaches the UI thread is released by its destructor.
                        auto capture = Open(*cameras, chosen, Camera::Sharing::SharedReadOnly);
                        // Exclusive control is tried only after shared reading has failed. If both
                        // fail, null goes on to Opened, which reports Failed.
                        if (!capture)
                            capture = Open(*cameras, chosen, Camera::Sharing::ExclusiveControl);
                        return capture;
                    },
                    [this, generation, target, notify, done](std::unique_ptr<Camera::Capture> capture) {
                        Opened(generation, std::move(capture), target, notify, done);
                    },
                    [done](const std::exception& error) {
                        // Tells a refused access from other errors, as it is reported with a
                        // result of its own.
                        if (dynamic_cast<const Camera::AccessDenied*>(&error))
                            return done(MirrorCameraResult::AccessDenied);
                        Log::Info("mirror: camera failed: {0}", error.what());
                        done(MirrorCameraResult::Failed);
                    });
            });
}

// Takes over the opened capture on the UI thread. Each way out either stores the capture in the
// member or gives it to CloseQuietly, and reports one result through `done`.
void MirrorCamera::Opened(std::uint32_t generation, std::unique_ptr<Camera::Capture> capture,
                          const QPointer<Image>& element, const std::function<void()>& notify,
                          const StartDone& done)
{
    // A newer Start or Stop, or a vanished element, leaves this capture without a user, so it is
    // closed here. Its preview never began, hence the false.
    if (generation_ != generation || !element) {
        CloseQuietly(std::move(capture), false);
        return done(MirrorCameraResult::Superseded);
    }
    if (!capture)
        return done(MirrorCameraResult::Failed);
    try {
        const int source = ChooseSource(capture->Sources());
        if (source < 0) {
            CloseQuietly(std::move(capture), false);
            return done(MirrorCameraResult::Failed);
        }
        const UiDispatcher ui(*this);
        // Shared by all frame posts, so that `notify` runs once, with the first frame shown.
        auto notified = std::make_shared<bool>(false);
        auto newest = std::make_shared<NewestFrame>();
        // Copied into callbacks on the camera's thread but looked into only in the posted work,
        // after checking that the object still exists.
        QPointer<MirrorCamera> self(this);
        capture->StartPreview(
            source,
            [ui, self, generation, element, notified, notify, newest](const QImage& frame) {
                // A UI thread slower than the camera shows the newest frame; the others are dropped here
                // rather than queued.
                if (!newest->Put(frame))
                    return;
                ui.Post([self, generation, element, notified, notify, newest] {
                    // Taken before the checks, so the slot is emptied even when the frame is no
                    // longer wanted.
                    const QImage shown = newest->Take();
                    if (!self || self->generation_ != generation || !element)
                        return;
                    element->SetSource(shown);
                    if (!*notified) {
                        *notified = true;
                        if (notify)
                            notify();
                    }
                });
            },
            [ui, self, generation](const QString& message) {
                Log::Info("mirror: camera lost: {0}", message);
                ui.Post([self, generation] {
                    // A loss reported by a capture that has since been stopped or replaced is
                    // logged but not raised.
                    if (self && self->generation_ == generation)
                        self->Lost.Raise();
                });
            });
        // The members are set only after StartPreview has returned. If it throws, they stay empty
        // and the handlers below close the local capture.
        previewing_ = true;
        capture_ = std::move(capture);
        element_ = element;
        done(MirrorCameraResult::Started);
    } catch (const Camera::AccessDenied&) {
        CloseQuietly(std::move(capture), false);
        done(MirrorCameraResult::AccessDenied);
    } catch (const std::exception& error) {
        Log::Info("mirror: camera failed: {0}", error.what());
        CloseQuietly(std::move(capture), false);
        done(MirrorCameraResult::Failed);
    }
}

void MirrorCamera::Stop()
{
    // Raised first, so that frames and results already on their way are dropped while the camera
    // is being taken down.
    ++generation_;
    // Each step is tried on its own: whatever fails before, the camera is released.
    if (element_) {
        try {
            element_->ClearSource();
        } catch (const std::exception& error) {
            Log::Info("mirror: stop failed: {0}", error.what());
        }
    }
    // The exchange resets the flag in the same step, so a second Stop finds no capture and no
    // preview to end.
    CloseQuietly(std::move(capture_), std::exchange(previewing_, false));
    capture_.reset();
    element_.clear();
}

} // namespace VorleQuib
