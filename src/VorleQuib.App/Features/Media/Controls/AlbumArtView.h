#pragma once

#include "VorleQuib.Core/Media/AlbumFlip.h"
#include "VorleQuib.Ui/Animation/FrameSource.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <QElapsedTimer>
#include <QImage>

#include <array>
#include <optional>

namespace VorleQuib {

class Image;

/// Album art cut to continuous corners, with a music-note placeholder while there is none. A new picture swaps
/// in place; a new album turns the art over in perspective.
class AlbumArtView : public Grid {
public:
    AlbumArtView(double size, double cornerRadius);

    /// Shows `image`, or the placeholder for a null one. With `flip` the art turns over, even when the picture
    /// stays the same.
    void Show(const QImage& image, bool flip);

    bool IsFlipping() const { return bool(frames_); }
    /// What the front image shows; null while the placeholder is shown.
    QImage Shown() const;

protected:
    void OnUnloaded() override;

private:
    void StartFlip();
    void OnFrame();
    void StopRendering();

    double size_;
    Grid* clip_ = nullptr;
    Grid* placeholder_ = nullptr;
    std::array<Image*, 2> images_{};
    int front_ = 0;
    /// The picture last shown, by its cache key; none while the placeholder shows.
    std::optional<qint64> shownKey_;
    AlbumFlip flip_;
    FrameSource::Subscription frames_;
    QElapsedTimer sinceFrame_;
};

} // namespace VorleQuib
