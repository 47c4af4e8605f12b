/*
 * Keeps the system's hotkeys in step with a plan that has one entry per destination. Apply
 * compares the plan with the chords registered now and the chords refused earlier, calls the
 * system only for the differences, and logs one line when something changed. Three maps carry this
 * state between calls, and a destination is in at most one of the registered and refused maps.
 * Lost moves a chord from the first to the second, and UnregisterAll empties only the first, so
 * the next Apply registers again.
 */
#include "VorleQuib.Core/Shortcuts/HotkeyRegistrations.h"

#include "VorleQuib.Core/Basics/Log.h"

namespace VorleQuib {

namespace {

// Only picks the wording of the log line; Register treats each nonzero result as a refusal.
constexpr int AlreadyRegistered = 1409;

QString Listed(const std::map<ShortcutDestination, ShortcutChord>& chords)
{
    QStringList items;
    for (const auto& [destination, chord] : chords)
        items << NameOf(destination) + "=" + chord.DisplayText();
    return items.join(", ");
}

} // namespace

// Undoes IdOf: id 1 is the destination with value 0 and id 7 the one with value 6. The range check
// comes before the cast, so an id such as 9 is shown as "9".
QString HotkeyRegistrations::NameOfId(int id)
{
    return id >= 1 && id <= 7 ? NameOf(ShortcutDestination(id - 1)) : QString::number(id);
}

bool HotkeyRegistrations::Apply(std::vector<ShortcutPlanEntry> plan, const HotkeySystem& system)
{
    bool changed = false;
    // All releases come before the first registration, so a chord can move between destinations
    // within one plan. If Quib gives up Ctrl + Shift + 1 and Music takes it, a single pass could
    // ask for it while another id still holds it.
    for (const ShortcutPlanEntry& entry : plan) {
        const auto registered = registered_.find(entry.Destination);
        if (registered != registered_.end() && (!entry.Chord || !entry.Chord->SameKeys(registered->second))) {
            registered_.erase(registered);
            system.Unregister(IdOf(entry.Destination));
            changed = true;
        }
    }

    for (ShortcutPlanEntry& entry : plan) {
        if (entry.Chord) {
            const auto refused = refused_.find(entry.Destination);
            // The same keys were refused before, so the system is not asked again; the entry loses
            // its chord and reports InUse.
            if (refused != refused_.end() && refused->second.SameKeys(*entry.Chord)) {
                entry = {.Destination = entry.Destination, .Issue = ShortcutIssue::InUse};
            } else if (!registered_.contains(entry.Destination)) {
                if (Register(entry.Destination, *entry.Chord, system)) {
                    registered_[entry.Destination] = *entry.Chord;
                    refused_.erase(entry.Destination);
                } else {
                    refused_[entry.Destination] = *entry.Chord;
                    entry = {.Destination = entry.Destination, .Issue = ShortcutIssue::InUse};
                }
                changed = true;
            }
        } else {
            // Without a chord in the plan the refusal is forgotten, so the same chord is tried
            // afresh when it comes back.
            refused_.erase(entry.Destination);
        }
        // Compared only after the entry may have been rewritten to InUse, so the stored status is
        // the outcome and not the wish.
        const auto status = statuses_.find(entry.Destination);
        if (status == statuses_.end() || status->second != entry) {
            statuses_[entry.Destination] = entry;
            changed = true;
        }
    }

    if (changed)
        Log::Info(Summary(plan));
    return changed;
}

bool HotkeyRegistrations::Register(ShortcutDestination destination, const ShortcutChord& chord,
                                   const HotkeySystem& system)
{
    const int result =
        system.Register(IdOf(destination), ShortcutModifiers::Native(std::uint32_t(chord.Modifiers)),
                        std::uint32_t(chord.KeyCode));
    if (result == 0)
        return true;
    Log::Info("hotkeys: {0} ({1}) was refused, error {2}{3}", NameOf(destination), chord.DisplayText(), result,
              result == AlreadyRegistered ? " (already registered by Windows or another app)" : "");
    return false;
}

bool HotkeyRegistrations::Lost(int id)
{
    const auto registered =
        std::ranges::find_if(registered_, [id](const auto& item) { return IdOf(item.first) == id; });
    if (registered == registered_.end())
        return false;
    const ShortcutDestination destination = registered->first;
    // The chord and the destination are copied out first, because erasing invalidates the
    // iterator. From here Apply answers InUse for these keys until ClearRefused or a different
    // chord.
    refused_[destination] = registered->second;
    registered_.erase(registered);
    statuses_[destination] = {.Destination = destination, .Issue = ShortcutIssue::InUse};
    std::vector<ShortcutPlanEntry> plan;
    for (const auto& [each, status] : statuses_)
        plan.push_back(status);
    Log::Info(Summary(plan));
    return true;
}

void HotkeyRegistrations::UnregisterAll(const HotkeySystem& system)
{
    // The map is emptied before the system is called; refusals and statuses are left as they are.
    const auto registered = std::exchange(registered_, {});
    for (const auto& [destination, chord] : registered)
        system.Unregister(IdOf(destination));
}

ShortcutPlanEntry HotkeyRegistrations::Status(ShortcutDestination destination) const
{
    const auto status = statuses_.find(destination);
    return status != statuses_.end() ? status->second : ShortcutPlanEntry{.Destination = destination};
}

// Registered and refused chords come from the maps, so call this after they are updated; the plan
// supplies only the unavailable features.
QString HotkeyRegistrations::Summary(const std::vector<ShortcutPlanEntry>& plan) const
{
    QString line = "hotkeys: ";
    line += registered_.empty() ? QString("none registered") : "registered " + Listed(registered_);
    if (!refused_.empty())
        line += "; refused by Windows: " + Listed(refused_);
    QStringList unavailable;
    for (const ShortcutPlanEntry& entry : plan) {
        if (entry.Issue == ShortcutIssue::FeatureUnavailable)
            unavailable << NameOf(entry.Destination);
    }
    if (!unavailable.isEmpty())
        line += "; feature off or not in this build: " + unavailable.join(", ");
    return line;
}

} // namespace VorleQuib
