/*
 * Turns the mixer's audio sessions into sorted rows, one per application, and holds the arithmetic
 * for volume bars, drags and wheel steps. Rows, the helpers and SameOnScreen keep nothing between
 * calls; only SwipeStepper carries state, the part of a step not yet used.
 */
#include "VorleQuib.Core/Media/AppVolume.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace VorleQuib {

bool AppVolumeRow::SameOnScreen(const AppVolumeRow& a, const AppVolumeRow& b)
{
    // A differing ProcessIds list alone does not count as a change.
    return a.Id == b.Id && a.Name == b.Name && a.ProcessId == b.ProcessId && a.IsPlaying == b.IsPlaying &&
           std::abs(a.Volume - b.Volume) < 0.001;
}

std::vector<AppVolumeRow> AppVolume::Rows(const std::vector<AudioSessionInfo>& sessions,
                                          const QSet<QString>& keep, std::int32_t ownProcessId)
{
    struct Group {
        QString Key;
        std::vector<const AudioSessionInfo*> Sessions;
    };
    std::vector<Group> groups;
    for (const AudioSessionInfo& session : sessions) {
        if (session.IsSystemSounds || session.ProcessId == ownProcessId || session.ProcessId <= 0 ||
            session.AppKey.isEmpty())
            continue;
        const QString key = session.AppKey.toLower();
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.Key == key; });
        if (group == groups.end())
            group = groups.insert(groups.end(), Group{key, {}});
        group->Sessions.push_back(&session);
    }

    std::vector<AppVolumeRow> rows;
    for (const Group& group : groups) {
        const auto active = std::find_if(group.Sessions.begin(), group.Sessions.end(),
                                         [](const AudioSessionInfo* s) { return s->IsActive; });
        // The first active session speaks for the whole group; without one, the first session seen
        // does.
        const AudioSessionInfo& first = active != group.Sessions.end() ? **active : *group.Sessions.front();
        AppVolumeRow row{
            group.Key, first.Name, first.ProcessId, {}, active != group.Sessions.end(), Clamp(first.Volume, 1)};
        for (const AudioSessionInfo* session : group.Sessions)
            row.ProcessIds.push_back(session->ProcessId);
        std::sort(row.ProcessIds.begin(), row.ProcessIds.end());
        row.ProcessIds.erase(std::unique(row.ProcessIds.begin(), row.ProcessIds.end()), row.ProcessIds.end());
        // A silent row at 0.996 counts as full volume and is left out, while one at 0.99 stays.
        if (row.IsPlaying || std::abs(row.Volume - 1) > 0.005 || keep.contains(row.Id))
            rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const AppVolumeRow& a, const AppVolumeRow& b) {
        if (a.IsPlaying != b.IsPlaying)
            return a.IsPlaying;
        return a.Name.toLower().localeAwareCompare(b.Name.toLower()) < 0;
    });
    return rows;
}

QString AppVolume::ShortName(const QString& name)
{
    QString shortName = name.trimmed();
    if (shortName.size() > 3 && shortName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        shortName.chop(4);
    for (const char* prefix : {"Google ", "Microsoft ", "Mozilla ", "Apple "}) {
        const QLatin1String text(prefix);
        // The length test keeps "Google .exe" from ending up empty; only one prefix is ever
        // removed.
        if (shortName.startsWith(text, Qt::CaseInsensitive) && text.size() < shortName.size())
            return shortName.mid(text.size());
    }
    return shortName;
}

double AppVolume::Clamp(double value, double upper)
{
    // Infinities of either sign also give `upper`.
    if (!std::isfinite(value))
        return upper;
    return std::clamp(value, 0.0, upper);
}

double AppVolume::FromDrag(double x, double width)
{
    // A width below 1 counts as 1, so there is no division by zero; x 50 of 200 gives 0.25.
    return Clamp(x / std::max(1.0, width), 1);
}

double AppVolume::FillWidth(double volume, double width, double minimum)
{
    // Written as a negation so that a volume that is not a number draws nothing too.
    if (!(volume > 0.001))
        return 0;
    return std::max(width * std::min(volume, 1.0), minimum);
}

int SwipeStepper::Add(double delta)
{
    accumulated_ += delta;
    // Rounds toward zero: a delta of 20 gives 2 steps and leaves 4, and a following -8 leaves -4
    // and gives 0.
    const double steps = std::trunc(accumulated_ * 0.125);
    // Converting a double outside the range of int is undefined, so the count is limited first.
    const int whole = steps >= std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
                      : steps <= std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                                 : int(steps);
    accumulated_ -= whole * 8.0;
    return whole;
}

} // namespace VorleQuib
