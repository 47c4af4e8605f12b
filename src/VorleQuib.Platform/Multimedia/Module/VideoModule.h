/*
 * Declares the Qt video functions that the module object forwards to, keeping their implementation
 * out of the entry point's source.
 */
#pragma once

#include "VorleQuib.Platform/Multimedia/MultimediaModule.h"

namespace VorleQuib::Multimedia {

std::unique_ptr<ModuleVideoPlayer> OpenQtVideo(const QString& path, VideoCallbacks callbacks);
double QtVideoDuration(const QString& path);
void QtVideoThumbnails(const QString& path, const std::vector<double>& times, QSize size, std::stop_token stop,
                       const std::function<void(QImage)>& picture);

} // namespace VorleQuib::Multimedia
