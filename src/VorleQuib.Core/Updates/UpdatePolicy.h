#pragma once

#include "VorleQuib.Core/Basics/Time.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace VorleQuib {

enum class UpdateFeedKind : std::int32_t { None = 0, Web = 1, Folder = 2 };

/// Where releases are looked for: a web address or a folder.
struct UpdateFeed {
    QString Location;
    UpdateFeedKind Kind = UpdateFeedKind::None;

    static const UpdateFeed None;
    bool operator==(const UpdateFeed&) const = default;
};

/// The rules of self-update that need no system: which feed counts, when a check is due, how the time of the
/// last check is stored and how the version is shown. Pure functions.
namespace UpdatePolicy {

/// Automatic checks run at most this often.
inline constexpr Ticks CheckInterval = std::chrono::hours(1);

/// The text after "--update-feed=" (in any letter case) of the first argument that has it.
std::optional<QString> FeedArgument(const QStringList& arguments);

/// The first acceptable candidate, in order of precedence; plain http only to this computer.
UpdateFeed ResolveFeed(const std::vector<std::optional<QString>>& candidates);

bool IsCheckDue(std::optional<Instant> lastCheck, Instant now);

std::optional<Instant> ParseDate(const std::optional<QString>& text);
QString FormatDate(Instant instant);

/// The version as shown: build metadata after "+" dropped; "0.0.0" for nothing.
QString DisplayVersion(const std::optional<QString>& version);

} // namespace UpdatePolicy
} // namespace VorleQuib
