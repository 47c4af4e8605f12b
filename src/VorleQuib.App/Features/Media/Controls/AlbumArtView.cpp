/*
 * Shows album art on two stacked images over a placeholder, all inside one clipped grid. Show
 * loads the hidden image, makes it the front one and lets MediaMotion swap the two. The flip runs
 * apart from that: it turns the whole grid frame by frame, so a swap can play while the art is
 * turning.
 */
#include "VorleQuib.App/Features/Media/Controls/AlbumArtView.h"

#include "VorleQuib.App/Features/Media/Controls/MediaMotion.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Diagnostics/FrameAudit.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <algorithm>

namespace VorleQuib {

AlbumArtView::AlbumArtView(double size, double cornerRadius) : size_(size)
{
    Size(size, size);
    clip_ = &Add<Grid>().Size(size, size);
    Visuals::ClipContinuous(*clip_, cornerRadius);
    clip_->SetCenterPoint(QPointF(size / 2, size / 2));

    placeholder_ = &clip_->Add<Grid>().Background(Brush(Visuals::FillColor));
    placeholder_->Add<FontIcon>(Glyphs::MusicNote, size * 0.33)
        .Foreground(Visuals::White(0.25))
        .Align(HorizontalAlignment::Center, VerticalAlignment::Center);
    for (Image*& image : images_) {
        image = &clip_->Add<Image>().Stretch(Stretch::UniformToFill);
        image->SetOpacity(0);
    }
}

QImage AlbumArtView::Shown() const
{
    return shownKey_ ? images_[front_]->Source() : QImage();
}

// The flip starts before the key is compared, so it also runs for an unchanged picture. Copies of
// a QImage share a cache key, while equal pixels loaded twice do not and swap again.
void AlbumArtView::Show(const QImage& image, bool flip)
{
    if (flip)
        StartFlip();
    const std::optional<qint64> key = image.isNull() ? std::nullopt : std::optional(image.cacheKey());
    if (key == shownKey_)
        return;
    const bool hadPicture = shownKey_.has_value();
    shownKey_ = key;
    Image* out = images_[front_];
    // The front index moves on even for a null image, so the outgoing picture keeps its source
    // while it fades.
    front_ = 1 - front_;
    Image* in = images_[front_];
    in->SetSource(image);
    const QPointF centre(size_ / 2, size_ / 2);
    if (!key) {
        MediaMotion::ScaleSwap(out, *placeholder_, centre);
        return;
    }
    // The first picture takes the placeholder's place, not that of the empty image.
    MediaMotion::ScaleSwap(hadPicture ? static_cast<Element*>(out) : placeholder_, *in, centre);
}

void AlbumArtView::StartFlip()
{
    flip_.Start();
    if (frames_)
        return;
    // Drops the time left from an earlier flip; the first frame then counts as 1/60 s.
    sinceFrame_.invalidate();
    frames_ = FrameSource::Subscribe([this] { OnFrame(); });
}

void AlbumArtView::OnFrame()
{
    const auto audit = FrameAudit::Time("media transition");
    // A stall of 200 ms advances the flip by only 50 ms, so it does not skip ahead.
    const double step = sinceFrame_.isValid() ? std::min(sinceFrame_.nsecsElapsed() / 1e9, 0.05) : 1.0 / 60;
    sinceFrame_.restart();
    const bool running = flip_.Step(step);
    clip_->SetRotationY(flip_.Angle());
    if (!running)
        StopRendering();
}

void AlbumArtView::StopRendering()
{
    if (!frames_)
        return;
    frames_.Reset();
    // Unloading can stop a flip halfway, so the art is laid flat here.
    clip_->SetRotationY(0);
}

void AlbumArtView::OnUnloaded()
{
    StopRendering();
}

} // namespace VorleQuib
