#pragma once

#include "VorleQuib.Ui/Layout/Border.h"

#include <functional>

namespace VorleQuib {

class FontIcon;

/// A selectable card with a glyph tile, a title and a two-line description. A tap runs the select action;
/// the owner decides the selection. UI thread only.
class ChoiceCard : public BorderOf<ChoiceCard> {
public:
    ChoiceCard(char32_t glyph, const QString& title, const QString& description, bool selected,
               std::function<void()> select);

    void SetSelected(bool selected);
    bool IsSelected() const { return selected_; }

    QString AccessibleValue() const override;

private:
    Border* tile_;
    FontIcon* glyph_;
    bool selected_ = false;
};

} // namespace VorleQuib
