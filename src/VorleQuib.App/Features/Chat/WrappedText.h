#pragma once

#include "VorleQuib.App/Settings/Kit/SettingsUI.h"

namespace VorleQuib {

/// A settings text that wraps, for the chat pane and its linking view.
inline TextBlock* Wrapped(const QString& text, double size, Brush brush,
                          std::optional<QFont::Weight> weight = {})
{
    TextBlock* block = SettingsUI::Text(text, size, weight, std::move(brush));
    block->SetWrapping(TextWrapping::Wrap);
    block->SetTrimming(TextTrimming::None);
    return block;
}

} // namespace VorleQuib
