#pragma once

#include <QString>

#include <optional>

// What the clipboard service reports of a copy and the clipboard's rules read: who put it there, and the
// formats by which programs mark their copies.

namespace VorleQuib {

/// Who put the content on the clipboard; nothing where it cannot be told.
struct ClipboardSource {
    std::optional<QString> Application;
    std::optional<QString> ExecutablePath;
};

/// What the system says of the program that owns the clipboard. Either may be empty: a program of another user
/// or with higher rights may hide its executable, while the process list still names it.
struct ClipboardProcess {
    QString ImagePath;
    QString ProcessName;
};

namespace ClipboardText {

/// The executable's path when it is known, else the process's name, so that the ignore list still applies to a
/// program that cannot be looked into; nothing when neither is known. The application is the file name without
/// ".exe".
ClipboardSource SourceOfProcess(const ClipboardProcess& process);

/// The last path component, trailing separators ignored.
QString FileNameOf(const QString& path);

} // namespace ClipboardText

/// Formats that mark content never to be recorded.
namespace ClipboardPrivacy {

/// The program's own copies carry it with the value "1".
inline const QString OwnMarkerFormat = QStringLiteral("VorleQuib.ClipboardCard");
/// Its presence conceals the content.
inline const QString ExcludeFormat = QStringLiteral("ExcludeClipboardContentFromMonitorProcessing");
/// A 32-bit flag; 0 conceals the content.
inline const QString HistoryFlagFormat = QStringLiteral("CanIncludeInClipboardHistory");
/// Password managers on Linux mark their copies with it.
inline const QString PasswordHintFormat = QStringLiteral("x-kde-passwordManagerHint");

} // namespace ClipboardPrivacy

} // namespace VorleQuib
