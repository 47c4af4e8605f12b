#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace VorleQuib::SoundTheme {

/// Where the desktop keeps its event sounds: the themes under "sounds/" of each data folder.
struct Search {
    /// The desktop's chosen theme; the common "freedesktop" theme is always looked at last.
    QString Theme;
    /// The user's data folder first, then the system's ("/usr/share").
    QStringList DataFolders;
};

/// The file of the event sound `name` ("message-new-instant"), looked for in the theme, the themes it inherits
/// and the common theme, and under ever shorter names ("message-new", "message") when none has it. Nothing when
/// no theme has it, or when the first theme to name it has turned it off (a ".disabled" file).
std::optional<QString> Find(const Search& search, const QString& name);

} // namespace VorleQuib::SoundTheme
