#pragma once

#include "VorleQuib.Ui/Layout/Grid.h"

#include <functional>
#include <optional>

namespace VorleQuib {

/// The round play/pause button: the glyph that leaves shrinks and fades quickly, the new one springs in.
class PlayPauseButton : public Grid {
public:
    explicit PlayPauseButton(std::function<void()> action);

    /// The first call shows its glyph at once; repeating the shown state changes nothing.
    void SetPlaying(bool playing);
    std::optional<bool> Playing() const { return shown_; }

private:
    Element* play_ = nullptr;
    Element* pause_ = nullptr;
    std::optional<bool> shown_;
};

} // namespace VorleQuib
