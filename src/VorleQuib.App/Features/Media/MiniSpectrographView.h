#pragma once

#include "VorleQuib.Core/Media/AudioSpectrum.h"
#include "VorleQuib.Ui/Animation/FrameSource.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

#include <QColor>
#include <QElapsedTimer>

namespace VorleQuib {

class Border;

/// Three small bars in the media activity's right wing: they follow the spectrum while music plays, wander
/// when the spectrum cannot be had, and settle when it stops. Deaf to the pointer.
class MiniSpectrographView : public Canvas {
public:
    explicit MiniSpectrographView(double rowHeight);
    ~MiniSpectrographView() override;

    void SetTint(const QColor& tint);
    void SetPlaying(bool playing);

protected:
    void OnLoaded() override;
    void OnUnloaded() override;

private:
    void Sync();
    void Frame();

    double rowHeight_;
    MiniSpectrograph model_;
    std::vector<Border*> bars_;
    QColor tint_{254, 254, 254, 255};
    bool playing_ = false;
    bool claiming_ = false;
    FrameSource::Subscription framing_;
    QElapsedTimer sinceFrame_;
    double steps_ = 0;
};

} // namespace VorleQuib
