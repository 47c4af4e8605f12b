#pragma once

#include "VorleQuib.Core/Basics/Size2.h"

namespace VorleQuib {

class IVorleHost;
class SettingsStore;

/// A widget's place in the widget row.
enum class ArrayPosition { Single = 0, First = 1, Middle = 2, Last = 3 };

/// Handed to a widget's width function.
struct WidgetSizing {
    SettingsStore& Settings;
    /// Height of the widget row.
    double RowHeight = 0;
    /// Around the row content.
    double Padding = 0;
    ArrayPosition Position = ArrayPosition::Single;
};

/// Handed to a widget's view factory. Lengths in device-independent pixels.
struct WidgetContext {
    SettingsStore& Settings;
    /// The overlay window that shows the widget.
    IVorleHost& Vorle;
    double Width = 0;
    double Height = 0;
    /// The row padding.
    double Padding = 0;
    ArrayPosition Position = ArrayPosition::Single;

    /// The widget's own size: the width less the padding once for each side that has a neighbour.
    Size2 OwnSize() const
    {
        const int neighbours = Position == ArrayPosition::Middle   ? 2
                               : Position == ArrayPosition::Single ? 0
                                                                   : 1;
        return {Width - Padding * neighbours, Height};
    }
};

/// Handed to the view and size functions of a workspace or a panel route, and to a widget's standalone ones.
struct WorkspaceContext {
    SettingsStore& Settings;
    IVorleHost& Vorle;
    /// The window's display in device-independent pixels.
    Size2 Screen;
};

} // namespace VorleQuib
