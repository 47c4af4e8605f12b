/*
 * Turns running counters into loads and rates. The processor, network and process meters keep the
 * last sample and report the difference to it, so a first call gives no result and one instance
 * must see its samples in time order. They store a new sample before judging it, so a refused one
 * still becomes the next baseline. GpuUtilization keeps nothing and works from a single set of
 * values.
 */
#include "VorleQuib.Core/Pulse/PulseMeters.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace VorleQuib {

std::optional<double> CpuMeter::Next(std::uint64_t idle, std::uint64_t kernel, std::uint64_t user)
{
    const std::uint64_t total = kernel + user;
    // Idle time is expected inside `kernel`, hence the subtraction. From idle 50, kernel 70, user
    // 30 to 125, 150, 50 the total goes from 100 to 200 and busy from 50 to 75, a load of 0.25.
    const std::uint64_t busy = total < idle ? 0 : total - idle;
    const bool had = hasPrevious_;
    const std::uint64_t previousBusy = previousBusy_;
    const std::uint64_t previousTotal = previousTotal_;
    hasPrevious_ = true;
    previousBusy_ = busy;
    previousTotal_ = total;
    // The counters are unsigned: a step backwards would wrap to a huge difference.
    if (!had || previousTotal >= total || busy < previousBusy)
        return std::nullopt;
    return std::clamp(double(busy - previousBusy) / double(total - previousTotal), 0.0, 1.0);
}

std::optional<NetworkRates> NetworkMeter::Next(std::span<const InterfaceCounter> counters, double seconds)
{
    double down = 0;
    double up = 0;
    std::set<QString> seen;
    for (const InterfaceCounter& counter : counters) {
        seen.insert(counter.Id);
        const auto found = last_.find(counter.Id);
        if (found != last_.end()) {
            // A counter that went back adds nothing and starts again from its new value; an
            // interface seen for the first time adds nothing either.
            if (counter.Sent > found->second.second)
                up += double(counter.Sent - found->second.second);
            if (counter.Received > found->second.first)
                down += double(counter.Received - found->second.first);
        }
        last_[counter.Id] = {counter.Received, counter.Sent};
    }
    // Forgets interfaces that are gone, so one that returns gets a new baseline instead of adding
    // all its traffic since then to one interval.
    std::erase_if(last_, [&](const auto& entry) { return !seen.contains(entry.first); });
    const std::optional<double> previous = previousTime_;
    previousTime_ = seconds;
    if (!previous || seconds <= *previous)
        return std::nullopt;
    const double elapsed = seconds - *previous;
    return NetworkRates{down / elapsed, up / elapsed};
}

bool NetworkMeter::IsVirtualInterface(const QString& name, const QString& description)
{
    static const char* const words[] = {
        "virtual",   "hyper-v",      "vethernet", "vmware",    "virtualbox", "loopback", "tap-",   "tunnel",
        "wireguard", "wintun",       "vpn",       "tailscale", "zerotier",   "pseudo",   "teredo", "isatap",
        "6to4",      "wi-fi direct", "bluetooth", "wsl",       "docker",     "npcap"};
    const QString text = (name + " " + description).toLower();
    return std::any_of(std::begin(words), std::end(words),
                       [&](const char* word) { return text.contains(QLatin1String(word)); });
}

QString GpuUtilization::AdapterOf(const QString& instance)
{
    const qsizetype luid = instance.indexOf(QLatin1String("luid_"), 0, Qt::CaseInsensitive);
    const qsizetype engine = instance.indexOf(QLatin1String("_eng_"), 0, Qt::CaseInsensitive);
    // Covers a missing "_eng_" as well, whose index of -1 lies below any valid `luid`.
    if (luid < 0 || luid >= engine)
        return {};
    const qsizetype start = luid + 5;
    // In "luid_eng_" the markers share an underscore, so start is 5 and engine 4; mid would take
    // the length -1 as "to the end".
    return start > engine ? QString() : instance.mid(start, engine - start);
}

std::optional<double> GpuUtilization::FromCounters(std::span<const GpuEngineValue> values)
{
    std::map<QString, double> sums;
    for (const GpuEngineValue& value : values) {
        // NaN is skipped rather than counted as 0, so readings that are all NaN give nothing
        // instead of a load of 0.
        if (!value.Instance.contains(QLatin1String("engtype_3D"), Qt::CaseInsensitive) ||
            std::isnan(value.Percent))
            continue;
        sums[AdapterOf(value.Instance)] += std::max(0.0, value.Percent);
    }
    if (sums.empty())
        return std::nullopt;
    // The busiest adapter counts, not the sum of all: 30 + 25 on one and 40 on another give 0.55.
    double largest = 0;
    for (const auto& [adapter, sum] : sums)
        largest = std::max(largest, sum);
    return std::clamp(largest / 100, 0.0, 1.0);
}

QString ProcessMeter::AppName(const QString& imageName)
{
    QString name = imageName;
    if (name.size() > 3 && name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    if (name.isEmpty())
        return name;
    return name.left(1).toUpper() + name.mid(1);
}

std::vector<PulseProcess> ProcessMeter::Next(std::span<const ProcessTime> snapshot, double seconds,
                                             int processors, int count)
{
    // Applications in the order first entered; names compare ignoring case, the first spelling kept.
    std::vector<std::pair<QString, std::int64_t>> applications;
    // The reference points into a vector that the next call may grow, so it has to be used at
    // once.
    const auto sumOf = [&](const QString& name) -> std::int64_t& {
        for (auto& [known, sum] : applications) {
            if (known.compare(name, Qt::CaseInsensitive) == 0)
                return sum;
        }
        return applications.emplace_back(name, 0).second;
    };
    std::map<std::int64_t, std::pair<QString, std::int64_t>> current;
    for (const ProcessTime& process : snapshot) {
        if (process.Pid == 0 || process.Pid == 4 || process.Name.isEmpty())
            continue;
        current[process.Pid] = {process.Name, process.Time};
        // A pid can be reused, so the name must match too before the earlier time is subtracted. A
        // process new to the snapshot counts from the next call on.
        const auto before = previous_.find(process.Pid);
        if (before != previous_.end() && before->second.first.compare(process.Name, Qt::CaseInsensitive) == 0)
            sumOf(AppName(process.Name)) += std::max<std::int64_t>(0, process.Time - before->second.second);
    }
    previous_ = std::move(current);
    const std::optional<double> previousTime = previousTime_;
    previousTime_ = seconds;
    if (!previousTime || seconds <= *previousTime || processors < 1)
        return {};
    // Process times are in units of 100 ns, hence 1e7 per second. Four processors over 2 seconds
    // give 8e7, so an application with 2e7 gets 0.25.
    const double capacity = double(processors) * (seconds - *previousTime) * 1e7;
    std::vector<std::pair<QString, std::int64_t>> busy;
    std::copy_if(applications.begin(), applications.end(), std::back_inserter(busy),
                 [](const auto& application) { return application.second > 0; });
    std::stable_sort(busy.begin(), busy.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<PulseProcess> top;
    for (const auto& [name, sum] : busy) {
        if (int(top.size()) >= count)
            break;
        top.push_back({name, std::clamp(double(sum) / capacity, 0.0, 1.0)});
    }
    return top;
}

} // namespace VorleQuib
