#pragma once

#include "VorleQuib.Ui/Animation/FrameSource.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

#include <QColor>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>

#include <optional>
#include <vector>

namespace VorleQuib {

class Rectangle;

/// A row of thin rounded bars in the island: they follow the speakers' spectrum while wanted, breathe on their
/// own when the spectrum is unavailable, and lie flat as dots otherwise.
class IslandMeterView : public Canvas {
public:
    IslandMeterView(int bars, double height, std::vector<double> weights = {});
    ~IslandMeterView() override;

    void SetTint(const QColor& tint);
    /// Whether its owner wants it to run; takes effect on Sync.
    void SetWanted(bool wanted) { wanted_ = wanted; }
    void Sync();

    bool IsActive() const { return active_; }
    bool IsLive() const { return live_; }
    /// Drawn height of bar `index` now.
    double BarHeight(int index) const;

protected:
    void OnLoaded() override;
    void OnUnloaded() override;

private:
    struct Bar {
        Rectangle* Shape = nullptr;
        double Level = 0.2;
        double From = 0.2;
        double To = 0.2;
        double Start = 0;
        double Duration = 0;
    };

    void OnLevels();
    void EaseTo(Bar& bar, double level, double seconds);
    void StartLoop();
    void OnFrame();
    void Place(Bar& bar, double level);
    void StopFrames();
    double Now() const;

    double height_;
    std::vector<double> weights_;
    std::vector<Bar> bars_;
    QColor tint_{254, 254, 254, 255};
    QTimer loopTimer_;
    QElapsedTimer clock_;
    std::optional<double> loopStart_;
    FrameSource::Subscription frames_;
    QMetaObject::Connection levels_;
    bool loaded_ = false;
    bool wanted_ = false;
    bool active_ = false;
    bool live_ = false;
};

} // namespace VorleQuib
