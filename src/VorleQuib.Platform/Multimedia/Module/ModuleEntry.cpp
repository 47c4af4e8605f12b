/*
 * Implements the module interface by forwarding to the Qt video functions, and exports the C
 * function through which the loader obtains it.
 */
#include "VorleQuib.Platform/Multimedia/Module/VideoModule.h"

namespace VorleQuib::Multimedia {

namespace {

class QtModule final : public Module {
public:
    std::unique_ptr<ModuleVideoPlayer> OpenVideo(const QString& path, VideoCallbacks callbacks) override
    {
        return OpenQtVideo(path, std::move(callbacks));
    }
    double VideoDuration(const QString& path) override { return QtVideoDuration(path); }
    void VideoThumbnails(const QString& path, const std::vector<double>& times, QSize size,
                         std::stop_token stop, const std::function<void(QImage)>& picture) override
    {
        QtVideoThumbnails(path, times, size, std::move(stop), picture);
    }
};

} // namespace

} // namespace VorleQuib::Multimedia

// C linkage keeps the name unmangled, so it must equal EntryName; default visibility keeps it
// exported under hidden-symbol builds.
extern "C" __attribute__((visibility("default"))) VorleQuib::Multimedia::Module* VorleQuibMultimediaModule()
{
    static VorleQuib::Multimedia::QtModule module;
    return &module;
}
