#pragma once

#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Basics/JsonFile.h"
#include "VorleQuib.Core/Tray/PathRules.h"

#include <vector>

namespace VorleQuib {

/// One finished download remembered for the trim editor.
struct QuibVideoHistoryItem {
    Guid Id = NewGuid();
    QString Path;
    std::int64_t FileSize = 0;
    Instant CompletedAt;

    QString FileName() const;

    /// Nothing when no file is at the path or it is empty.
    static std::optional<QuibVideoHistoryItem> Make(const QString& path, std::optional<Instant> at = {});

    bool operator==(const QuibVideoHistoryItem&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"id", &QuibVideoHistoryItem::Id},
        Field{"path", &QuibVideoHistoryItem::Path},
        Field{"fileSize", &QuibVideoHistoryItem::FileSize},
        Field{"completedAt", &QuibVideoHistoryItem::CompletedAt},
    };
};

/// The recent downloads in "quib_video_history.json", newest first, at most 20. A file that cannot be read
/// loads as empty and is kept aside at the next save, never overwritten unread.
class QuibVideoHistoryStore {
public:
    static constexpr std::size_t MaxItems = 20;

    explicit QuibVideoHistoryStore(QString path, PathRules rules = PathRules::ThisSystem(),
                                   Clock clock = VorleQuib::Now);

    std::vector<QuibVideoHistoryItem> Load();
    /// Puts the item first, drops older items of the same file, saves and returns the list. Throws FileError.
    std::vector<QuibVideoHistoryItem> Record(const QuibVideoHistoryItem& item,
                                             std::vector<QuibVideoHistoryItem> list);

    /// Newest first (stable), at most 20.
    static std::vector<QuibVideoHistoryItem> Limit(std::vector<QuibVideoHistoryItem> items);

private:
    JsonFile file_;
    PathRules rules_;
};

} // namespace VorleQuib
