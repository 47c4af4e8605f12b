#pragma once

#include "VorleQuib.App/Settings/SettingsContext.h"

#include <QString>

#include <functional>
#include <vector>

namespace VorleQuib {

class Element;
class TextBox;

/// The terminal's section of the settings window: turning it on, its look, and its shell.
namespace TerminalPane {

std::vector<Element*> Build(const SettingsContext& context);

/// A one-line text field that commits its trimmed text when Enter is pressed or it loses the focus, once for
/// each change.
TextBox* Field(const QString& text, const QString& placeholder, double width,
               std::function<void(const QString&)> commit);

/// The scrollback choice shown for a stored number of lines: the last one not above it, else the first.
int ScrollbackIndex(int effectiveLines);

} // namespace TerminalPane
} // namespace VorleQuib
