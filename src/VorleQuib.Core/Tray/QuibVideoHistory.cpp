/*
 * Keeps the list of finished downloads in a JSON file. Make builds an item from a file on disk,
 * Load reads the stored list, and Record merges an item into a list and writes it back. The store
 * does not hold the list itself: the caller passes it to Record and goes on with the one returned.
 * Both Load and Record apply Limit, so order and size hold for a file edited by hand too.
 */
#include "VorleQuib.Core/Tray/QuibVideoHistory.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Tray/FileNaming.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace VorleQuib {

QString QuibVideoHistoryItem::FileName() const
{
    return FileNaming::LastSegment(QDir::fromNativeSeparators(Path));
}

std::optional<QuibVideoHistoryItem> QuibVideoHistoryItem::Make(const QString& path, std::optional<Instant> at)
{
    const QFileInfo file(path);
    // A folder or an empty file is no finished download, so neither gets an item.
    if (!file.isFile() || file.size() <= 0)
        return std::nullopt;
    QuibVideoHistoryItem item;
    item.Path = QDir::toNativeSeparators(file.absoluteFilePath());
    item.FileSize = file.size();
    item.CompletedAt = at.value_or(VorleQuib::Now());
    return item;
}

QuibVideoHistoryStore::QuibVideoHistoryStore(QString path, PathRules rules, Clock clock)
    : file_(std::move(path), QStringLiteral("quib video"), {.Indented = true},
            JsonFile::Unreadable::KeptUntilSave, std::move(clock)),
      rules_(std::move(rules))
{
}

std::vector<QuibVideoHistoryItem> QuibVideoHistoryStore::Limit(std::vector<QuibVideoHistoryItem> items)
{
    // Stable, so among equal times the given order stays; an item that Record puts in front
    // remains ahead of others with the same time.
    std::ranges::stable_sort(items, std::greater<>(), &QuibVideoHistoryItem::CompletedAt);
    if (items.size() > MaxItems)
        items.resize(MaxItems);
    return items;
}

std::vector<QuibVideoHistoryItem> QuibVideoHistoryStore::Load()
{
    std::vector<QuibVideoHistoryItem> items;
    const bool read = file_.Load([&](const Json& document) {
        if (document.IsNull())
            return;
        if (!document.IsArray())
            throw JsonError("Expected a list of downloads.");
        // An entry that is not an object rejects the whole document, while an object with a blank
        // path is only left out.
        for (const Json& value : document.Items()) {
            if (!value.IsObject())
                throw JsonError("A download is not an object.");
            auto item = FromJson<QuibVideoHistoryItem>(value);
            if (!item.Path.trimmed().isEmpty())
                items.push_back(std::move(item));
        }
    });
    // Entries read before a bad one may already be in the list, so a failed load discards them
    // all.
    if (!read)
        return {};
    return Limit(std::move(items));
}

std::vector<QuibVideoHistoryItem> QuibVideoHistoryStore::Record(const QuibVideoHistoryItem& item,
                                                                std::vector<QuibVideoHistoryItem> list)
{
    // A download written to the same path again replaces its old entry. The rules decide on letter
    // case: on Windows "C:\a.mp4" and "C:\A.mp4" are one file.
    std::erase_if(list, [&](const QuibVideoHistoryItem& old) {
        return FileNaming::SamePath(QDir::fromNativeSeparators(old.Path), QDir::fromNativeSeparators(item.Path),
                                    rules_);
    });
    list.insert(list.begin(), item);
    // The time decides the final place: an item older than 20 others in the list drops out again,
    // even though it was just put in.
    list = Limit(std::move(list));
    Json::Array items;
    for (const auto& entry : list)
        items.push_back(ToJson(entry));
    // Saved before returning, so when this throws the caller gets no new list.
    file_.Save(Json(std::move(items)));
    return list;
}

} // namespace VorleQuib
