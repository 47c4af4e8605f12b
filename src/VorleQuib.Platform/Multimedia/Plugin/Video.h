/*
 * Declares opening a player on a local video file, plus length and thumbnail calls that block
 * their caller while the file loads.
 */
#pragma once

#include "VorleQuib.Platform/Video/VideoMedia.h"

namespace VorleQuib::VideoMedia {

std::unique_ptr<Player> OpenQtVideo(const QString& path, Callbacks callbacks);
double QtVideoDuration(const QString& path);
void QtVideoThumbnails(const QString& path, const std::vector<double>& times, QSize size, std::stop_token stop,
                       const std::function<void(QImage)>& picture);

} // namespace VorleQuib::VideoMedia
