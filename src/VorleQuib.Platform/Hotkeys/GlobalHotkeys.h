#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace VorleQuib {

/// The system-wide key chords of this program. Chords are given as the system's hotkey registration takes them:
/// the flags Alt 1, Ctrl 2, Shift 4, Win 8 and no-repeat 0x4000, and a Windows virtual-key code, on every
/// system.
class GlobalHotkeys {
public:
    /// The chord is taken, by this program or another, or the id is in use.
    static constexpr int AlreadyRegistered = 1409;
    /// The service could not do the work: no display, or its thread did not answer.
    static constexpr int NotServed = -1;

    /// Called with the id of a pressed chord, on the thread that the system delivers on (a thread of its own on
    /// Windows, the UI thread on Linux). It must only hand the press on, and must not throw.
    using PressHandler = std::function<void(int id)>;

    static std::unique_ptr<GlobalHotkeys> Create(PressHandler pressed);

    virtual ~GlobalHotkeys() = default;

    /// 0, a system error code of at least 1, or NotServed.
    virtual int Register(int id, std::uint32_t modifiers, std::uint32_t virtualKey) = 0;
    /// 0, 1 when the id was not registered, or NotServed.
    virtual int Unregister(int id) = 0;

    /// Called, on the UI thread, with the id of a chord that the system let go of by itself; it is no longer
    /// registered. Only Linux does, when a new keyboard layout leaves a chord's key nowhere to be grabbed.
    virtual void OnLost(std::function<void(int id)> lost) { (void)lost; }
};

} // namespace VorleQuib
