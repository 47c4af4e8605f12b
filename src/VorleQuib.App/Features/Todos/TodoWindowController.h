#pragma once

#include "VorleQuib.Core/Basics/Guid.h"

#include <optional>

namespace VorleQuib {

class TodoWindow;

/// Opens the one to-dos window or brings it forward. A single tap on a to-do in the widget opens it after the
/// system's double-click time, unless a second tap (a rename) cancels that first. UI thread only.
class TodoWindowController {
public:
    /// On the to-do's detail, or with the add form open.
    static void Show(std::optional<Guid> task, bool openAddForm);
    static void ShowAfterDoubleClickTime(const Guid& task);
    static void CancelPending();

    /// The double-click time held within 100 to 900 ms.
    static int DelayMilliseconds(int doubleClickTime);

    static TodoWindow* Window();
    static bool IsPending();
};

} // namespace VorleQuib
