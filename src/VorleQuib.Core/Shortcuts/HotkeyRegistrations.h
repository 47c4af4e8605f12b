#pragma once

#include "VorleQuib.Core/Shortcuts/ShortcutBinding.h"

#include <map>
#include <vector>

namespace VorleQuib {

/// The system's side of the hotkeys, in the shape of its registration: a chord's id, native modifier flags and
/// virtual key in; 0, an error code of at least 1, or -1 when the system did not answer.
struct HotkeySystem {
    std::function<int(int id, std::uint32_t modifiers, std::uint32_t virtualKey)> Register;
    std::function<int(int id)> Unregister;
};

/// What the hotkey service has registered, what the system refused, and the last status of each destination.
/// A refused chord is not tried again until it changes or the refusals are cleared.
class HotkeyRegistrations {
public:
    /// A destination's chord is registered under its number plus 1.
    static int IdOf(ShortcutDestination destination) { return int(destination) + 1; }
    /// "Quib" for the ids of destinations, else the number.
    static QString NameOfId(int id);

    /// Brings the registrations in line with the plan: releases what no longer fits, registers what is new,
    /// and turns what the system refuses into InUse. Whether a registration or a status changed; then one
    /// line tells what is registered.
    bool Apply(std::vector<ShortcutPlanEntry> plan, const HotkeySystem& system);

    /// The system let go of the chord registered under `id` on its own (Linux, when a new keyboard layout has
    /// no key for it): it counts as refused, so that it shows as in use and is tried again only when told.
    /// Whether anything changed; then one line tells what is registered.
    bool Lost(int id);

    /// Registers nothing until the next Apply; statuses stay.
    void UnregisterAll(const HotkeySystem& system);
    /// Every chord is tried again.
    void ClearRefused() { refused_.clear(); }

    /// The last status; usable, without a chord, when none is known.
    ShortcutPlanEntry Status(ShortcutDestination destination) const;
    const std::map<ShortcutDestination, ShortcutChord>& Registered() const { return registered_; }
    const std::map<ShortcutDestination, ShortcutChord>& Refused() const { return refused_; }

    /// "hotkeys: registered Quib=Ctrl + Shift + 1; refused by Windows: Music=Ctrl + Shift + 2; feature off or
    /// not in this build: Agents".
    QString Summary(const std::vector<ShortcutPlanEntry>& plan) const;

private:
    bool Register(ShortcutDestination destination, const ShortcutChord& chord, const HotkeySystem& system);

    std::map<ShortcutDestination, ShortcutChord> registered_;
    std::map<ShortcutDestination, ShortcutPlanEntry> statuses_;
    std::map<ShortcutDestination, ShortcutChord> refused_;
};

} // namespace VorleQuib
