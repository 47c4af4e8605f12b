#pragma once

#include <QStringList>

#include <optional>

namespace VorleQuib {

/// The options of the program's command line. An option counts only as a whole argument, compared exactly,
/// except "--settings", which counts as a prefix.
struct CommandLine {
    bool ReopenedAsAdmin = false;
    bool Open = false;
    bool Demo = false;
    bool Probe = false;
    /// The first argument that begins with "--settings", when there is one.
    std::optional<QString> Settings;

    /// `arguments` without the program's own path.
    static CommandLine Parse(const QStringList& arguments);

    /// The section asked for by "--settings:NAME": the part after the one colon, when there is exactly one; an
    /// empty text for "--settings" alone or any other spelling (which opens the general section).
    QString SettingsSection() const;
};

} // namespace VorleQuib
