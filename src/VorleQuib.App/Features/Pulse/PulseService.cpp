/*
 * Turns the list of network adapters into byte counters, filtered by state, by the software flag
 * and by name and description.
 */
#include "VorleQuib.App/Features/Pulse/PulseService.h"

#include "VorleQuib.Platform/SystemStats/SystemStats.h"

namespace VorleQuib {

std::optional<std::vector<InterfaceCounter>> PulseService::InterfaceCounters()
{
    try {
        std::vector<InterfaceCounter> counters;
        for (const NetworkAdapterRow& row : NetworkAdapters::List()) {
            if (!row.IsUp || row.IsSoftware || NetworkMeter::IsVirtualInterface(row.Name, row.Description))
                continue;
            counters.push_back({row.Id, row.Received, row.Sent});
        }
        return counters;
    } catch (const NetworkInformationError&) {
        // An empty vector means that no adapter passed the filter; nothing means that the listing
        // failed.
        return std::nullopt;
    }
}

} // namespace VorleQuib
