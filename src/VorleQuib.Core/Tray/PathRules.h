#pragma once

#include <QString>

#include <functional>

namespace VorleQuib {

/// How the file system compares and roots paths. The tray's path rules take them as data, so that the rules of
/// both systems are tested on either. Paths are written with "/" on both systems.
struct PathRules {
    /// Windows: names differ by more than letter case, "C:/" and "//server/share" are roots and "\" also
    /// separates.
    bool Windows = false;
    /// The folder that a relative path is resolved against.
    std::function<QString()> CurrentFolder;

    Qt::CaseSensitivity Case() const { return Windows ? Qt::CaseInsensitive : Qt::CaseSensitive; }

    static PathRules ForWindows();
    static PathRules ForLinux();
    /// The rules of the system the program runs on.
    static PathRules ThisSystem();
};

} // namespace VorleQuib
