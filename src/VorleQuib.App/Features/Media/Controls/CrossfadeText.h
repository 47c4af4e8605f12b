#pragma once

#include "VorleQuib.Ui/Core/Element.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <array>
#include <functional>

namespace VorleQuib {

class TextBlock;

/// One line of text that crossfades to a new text: two blocks in one cell, the front one visible.
class CrossfadeText : public Grid {
public:
    explicit CrossfadeText(const std::function<Pinned<TextBlock>()>& makeBlock);

    /// Without `animate`, or while the line is empty, the text changes at once.
    void Set(const QString& text, bool animate);
    const QString& Text() const;

private:
    std::array<TextBlock*, 2> blocks_{};
    int front_ = 0;
};

} // namespace VorleQuib
