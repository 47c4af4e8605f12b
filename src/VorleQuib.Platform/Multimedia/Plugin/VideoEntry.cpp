/*
 * Exports a factory that returns a new service object, whose methods forward to the Qt functions
 * declared in Video.h. The object holds no state of its own.
 */
#include "VorleQuib.Platform/Multimedia/Plugin/Video.h"

#include <QtGlobal>

namespace VorleQuib::VideoMedia {

namespace {

class QtService final : public Service {
public:
    std::unique_ptr<Player> Open(const QString& path, Callbacks callbacks) override
    {
        return OpenQtVideo(path, std::move(callbacks));
    }
    double Duration(const QString& path) override { return QtVideoDuration(path); }
    void Thumbnails(const QString& path, const std::vector<double>& times, QSize size, std::stop_token stop,
                    const std::function<void(QImage)>& picture) override
    {
        QtVideoThumbnails(path, times, size, std::move(stop), picture);
    }
};

} // namespace

} // namespace VorleQuib::VideoMedia

// C linkage keeps the symbol unmangled, so it can be looked up by exactly this name.
extern "C" Q_DECL_EXPORT VorleQuib::VideoMedia::Service* VorleQuibVideo()
{
    return new VorleQuib::VideoMedia::QtService();
}
