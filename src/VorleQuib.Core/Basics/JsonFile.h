#pragma once

#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Json/Json.h"

#include <functional>

namespace VorleQuib {

/// A JSON file of the user's data that is never overwritten unread.
class JsonFile {
public:
    /// What becomes of a file that cannot be read.
    enum class Unreadable {
        /// Moved to its name plus ".bad" at once.
        SetAside,
        /// Left in place until the first save, which first moves it to its name plus ".damaged-" and the time
        /// (Files::KeepDamaged), so that a passing failure to read costs nothing and nothing is overwritten.
        KeptUntilSave,
    };

    /// `area` begins the log lines: "settings", "tray".
    JsonFile(QString path, QString area, JsonStyle style = {.Indented = true},
             Unreadable unreadable = Unreadable::SetAside, Clock clock = VorleQuib::Now);

    const QString& Path() const { return path_; }

    /// Hands the document to `read`, which throws JsonError when the shape is wrong, and returns whether that
    /// worked. A missing file is no failure. One that cannot be read is set aside, with a log line.
    bool Load(const std::function<void(const Json&)>& read);

    /// Why the last Load failed; empty after one that worked.
    const QString& LoadError() const { return loadError_; }

    /// Replaces the file atomically. Throws FileError, also while an unreadable file cannot be set aside.
    void Save(const Json& document);

private:
    void SetAside();

    QString path_;
    QString area_;
    JsonStyle style_;
    Unreadable unreadable_;
    Clock clock_;
    bool holdsUnreadData_ = false;
    QString loadError_;
};

} // namespace VorleQuib
