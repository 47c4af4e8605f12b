#pragma once

#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Clipboard/ClipboardSettings.h"

#include <memory>

namespace VorleQuib {

/// One entry of the clipboard history. The store and the views change it in place, then save.
struct ClipboardItem {
    Guid Id = NewGuid();
    ClipboardContentType ContentType = ClipboardContentType::Text;
    QString Title;
    /// The text of a text or link entry, the colour text of a colour entry.
    std::optional<QString> TextContent;
    /// "#" and six or eight upper-case hexadecimal digits.
    std::optional<QString> ColorHex;
    /// Relative to the payload folder: "<FOLDER>\image.png" for an image, the folder for copied files. The
    /// backslash is stored on every system.
    std::optional<QString> AssetPath;
    /// The files of an entry kept by reference.
    QStringList OriginalPaths;
    /// The copies in the entry's payload folder, in source order.
    QStringList StoredFileNames;
    QString ContentHash;
    std::optional<QString> SourceApplication;
    /// The source program's executable.
    std::optional<QString> SourceBundleIdentifier;
    Instant CapturedAt{};
    Instant LastCopiedAt{};
    int CopyCount = 1;
    /// 0 is the front.
    std::optional<int> ManualOrder;
    std::int64_t ByteCount = 0;
    bool IsFavorite = false;
    bool IsBlurred = false;
    std::optional<Guid> CategoryID;
    /// Files that were not copied (too large, or the copy failed).
    bool IsExternalReference = false;
    bool IsAvailable = true;

    static constexpr auto Fields = std::tuple{
        Field{"id", &ClipboardItem::Id},
        Field{"contentType", &ClipboardItem::ContentType},
        Field{"title", &ClipboardItem::Title},
        Field{"textContent", &ClipboardItem::TextContent, OmitNull},
        Field{"colorHex", &ClipboardItem::ColorHex, OmitNull},
        Field{"assetPath", &ClipboardItem::AssetPath, OmitNull},
        Field{"originalPaths", &ClipboardItem::OriginalPaths},
        Field{"storedFileNames", &ClipboardItem::StoredFileNames},
        Field{"contentHash", &ClipboardItem::ContentHash},
        Field{"sourceApplication", &ClipboardItem::SourceApplication, OmitNull},
        Field{"sourceBundleIdentifier", &ClipboardItem::SourceBundleIdentifier, OmitNull},
        Field{"capturedAt", &ClipboardItem::CapturedAt},
        Field{"lastCopiedAt", &ClipboardItem::LastCopiedAt},
        Field{"copyCount", &ClipboardItem::CopyCount},
        Field{"manualOrder", &ClipboardItem::ManualOrder, OmitNull},
        Field{"byteCount", &ClipboardItem::ByteCount},
        Field{"isFavorite", &ClipboardItem::IsFavorite},
        Field{"isBlurred", &ClipboardItem::IsBlurred},
        Field{"categoryID", &ClipboardItem::CategoryID, OmitNull},
        Field{"isExternalReference", &ClipboardItem::IsExternalReference},
        Field{"isAvailable", &ClipboardItem::IsAvailable},
    };
};

using ClipboardItemPtr = std::shared_ptr<ClipboardItem>;

/// A category the user files entries in.
struct ClipboardCategory {
    Guid Id = NewGuid();
    QString Name;
    QString ColorHex = QStringLiteral("#FF5A6A");
    Instant CreatedAt{};
    int SortOrder = 0;

    static constexpr auto Fields = std::tuple{
        Field{"id", &ClipboardCategory::Id},
        Field{"name", &ClipboardCategory::Name},
        Field{"colorHex", &ClipboardCategory::ColorHex},
        Field{"createdAt", &ClipboardCategory::CreatedAt},
        Field{"sortOrder", &ClipboardCategory::SortOrder},
    };
};

/// What "history.json" holds. Items in the order of their first capture, newest last.
struct ClipboardSnapshot {
    int Version = 1;
    std::vector<ClipboardItem> Items;
    std::vector<ClipboardCategory> Categories;

    static constexpr auto Fields = std::tuple{
        Field{"version", &ClipboardSnapshot::Version},
        Field{"items", &ClipboardSnapshot::Items},
        Field{"categories", &ClipboardSnapshot::Categories},
    };
};

} // namespace VorleQuib
