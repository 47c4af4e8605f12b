/*
 * Loads and saves one JSON file, remembering between calls whether the bytes on disk went unread.
 * Load sets that flag when reading, parsing or the caller's callback throws a runtime_error. Save
 * checks it and moves the old content aside before it writes.
 */
#include "VorleQuib.Core/Basics/JsonFile.h"

#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Basics/Log.h"

#include <QFileInfo>

namespace VorleQuib {

JsonFile::JsonFile(QString path, QString area, JsonStyle style, Unreadable unreadable, Clock clock)
    : path_(std::move(path)), area_(std::move(area)), style_(style), unreadable_(unreadable),
      clock_(std::move(clock))
{
}

bool JsonFile::Load(const std::function<void(const Json&)>& read)
{
    try {
        const auto bytes = Files::Read(path_);
        if (bytes)
            read(Json::Parse(ViewOf(*bytes)));
        // A missing file also comes through here: nothing on disk can be lost, so the next Save
        // writes at once, although the result is false.
        holdsUnreadData_ = false;
        loadError_.clear();
        return bytes.has_value();
    } catch (const std::runtime_error& error) {
        loadError_ = QString::fromUtf8(error.what());
        Log::Info("{0}: reading {1} failed: {2}", area_, QFileInfo(path_).fileName(), error.what());
    }
    holdsUnreadData_ = true;
    // If the move throws, the flag stays set and the next Save tries again.
    if (unreadable_ == Unreadable::SetAside)
        Guarded(area_ + ": setting the file aside failed: ", [this] { SetAside(); });
    return false;
}

void JsonFile::Save(const Json& document)
{
    // The file may have gone since the failed Load, which leaves nothing to move.
    if (holdsUnreadData_ && QFileInfo::exists(path_))
        SetAside();
    holdsUnreadData_ = false;
    const std::string text = document.Write(style_);
    Files::Replace(path_, QByteArrayView(text.data(), qsizetype(text.size())));
}

void JsonFile::SetAside()
{
    const QString aside = unreadable_ == Unreadable::SetAside
                              ? Files::SetAside(path_)
                              : Files::KeepDamaged(path_, ToLocalTime(clock_ ? clock_() : VorleQuib::Now()));
    holdsUnreadData_ = false;
    Log::Info("{0}: the unreadable file is kept as {1}", area_, QFileInfo(aside).fileName());
}

} // namespace VorleQuib
