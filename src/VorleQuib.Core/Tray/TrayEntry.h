#pragma once

#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Tray/FileNaming.h"

#include <vector>

namespace VorleQuib {

/// One file or folder kept in the tray. A value; a change is a copy with fields replaced.
struct TrayEntry {
    Guid Id = NewGuid();
    /// Full path, with "/" as the separator.
    QString Path;
    Instant AddedAt = VorleQuib::Now();
    /// The label of the tile: the path's last segment unless the user renamed it.
    QString Name;
    bool HasCustomName = false;
    /// One of the store's own copies in "TrayFiles".
    bool IsStoredFile = false;
    /// Whether the path exists now; never stored.
    bool IsAvailable = true;

    QString FileName() const { return FileNaming::LastSegment(Path); }

    bool operator==(const TrayEntry&) const = default;

    /// The members of an entry in "tray_state.json".
    static constexpr auto Fields = std::tuple{
        Field{"id", &TrayEntry::Id},
        Field{"path", &TrayEntry::Path},
        Field{"addedAt", &TrayEntry::AddedAt},
        Field{"originalName", &TrayEntry::Name},
        Field{"hasCustomName", &TrayEntry::HasCustomName},
        Field{"isLegacyStoredFile", &TrayEntry::IsStoredFile},
    };
};

/// What an addition or removal did.
struct TrayChangeResult {
    /// The entries added (in the order given) or removed (in shelf order).
    std::vector<TrayEntry> Changed;
    /// The names of what could not be added or removed.
    QStringList Failures;

    bool HasFailures() const { return !Failures.isEmpty(); }
};

/// What the program that took a drag out of the tray did with the files.
enum class ExportOutcome { Nothing = 0, Copied = 1, Moved = 2 };

} // namespace VorleQuib
