#pragma once

#include "VorleQuib.Core/Basics/Time.h"

#include <memory>

namespace VorleQuib {

/// The per-user rule that only one copy of the program runs: a named mutex "Local\VorleQuib.SingleInstance" on
/// Windows, a lock on a file in the user's runtime folder on Linux. The claim is held for the life of the
/// object and, at the latest, of the process; the system lets go of it when the process ends, however it ends.
class SingleInstance {
public:
    virtual ~SingleInstance() = default;

    /// Makes the claim; `IsFirst` tells whether it succeeded.
    static std::unique_ptr<SingleInstance> Claim();

    /// Whether this process holds the claim.
    virtual bool IsFirst() const = 0;

    /// Waits at most `patience` for the copy that holds the claim to let go, then takes it. True when it was
    /// taken, also when the other copy ended without letting go. Blocks the calling thread: start-up calls it
    /// before the program's event loop runs.
    virtual bool WaitForPrevious(Seconds patience) = 0;

    /// Lets go of the claim, so that a new copy may take it. Start-up calls it only after quitting's steps.
    virtual void Release() = 0;
};

} // namespace VorleQuib
