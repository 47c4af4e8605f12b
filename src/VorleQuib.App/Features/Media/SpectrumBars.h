#pragma once

#include "VorleQuib.Core/Media/AudioSpectrum.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

#include <QMetaObject>

#include <array>

namespace VorleQuib {

class Rectangle;

/// Six bars beside the track in the stand-alone player, growing from their middle with the spectrum's bands.
/// They claim the spectrum only while wanted and in the live tree. Deaf to the pointer.
class SpectrumBars : public Canvas {
public:
    SpectrumBars();
    ~SpectrumBars() override;

    /// Takes effect on Sync.
    void SetWanted(bool wanted) { wanted_ = wanted; }
    void Sync();

    bool IsClaiming() const { return claiming_; }
    double BarHeight(int index) const;

protected:
    void OnLoaded() override;
    void OnUnloaded() override;

private:
    void Follow(bool loaded);
    void Draw(const SpectrumLevels& levels);

    std::array<Rectangle*, 6> bars_{};
    QMetaObject::Connection levels_;
    bool loaded_ = false;
    bool wanted_ = false;
    bool claiming_ = false;
};

} // namespace VorleQuib
