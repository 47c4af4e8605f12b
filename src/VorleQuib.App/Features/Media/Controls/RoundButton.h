#pragma once

#include "VorleQuib.Ui/Layout/Grid.h"

#include <QTimer>

#include <array>
#include <functional>

namespace VorleQuib {

class Canvas;
class Path;

/// A 27-DIP round button of the media views: a grey disc fades in under the pointer, the button shrinks while
/// pressed, and a tap runs its action.
class RoundButton : public Grid {
public:
    explicit RoundButton(std::function<void()> action);

protected:
    virtual void OnClick() {}
    virtual void OnHover(bool over) = 0;

private:
    Element* disc_ = nullptr;
};

/// Skip back or forward: three triangles that slide one place on each tap and settle 450 ms after the last.
class TrackButton final : public RoundButton {
public:
    TrackButton(bool forward, std::function<void()> action);

    /// The triangles back in their resting places, at once.
    void ResetPose();
    bool IsSliding() const { return reset_.isActive(); }

protected:
    void OnClick() override;
    void OnHover(bool over) override;

private:
    void Set(Element& triangle, double scale, double opacity, double translation, bool animate);

    std::array<Path*, 3> triangles_{};
    QTimer reset_;
};

/// Hides the followed player: a × that brightens under the pointer.
class DismissButton final : public RoundButton {
public:
    explicit DismissButton(std::function<void()> action);

protected:
    void OnHover(bool over) override;

private:
    Element* cross_ = nullptr;
};

} // namespace VorleQuib
