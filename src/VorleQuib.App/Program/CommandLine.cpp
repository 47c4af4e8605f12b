/*
 * Reads the options in one pass over the argument list and leaves the section name as plain text,
 * which the caller still has to parse.
 */
#include "VorleQuib.App/Program/CommandLine.h"

namespace VorleQuib {

CommandLine CommandLine::Parse(const QStringList& arguments)
{
    CommandLine line;
    line.ReopenedAsAdmin = arguments.contains(QStringLiteral("--reopened-as-admin"));
    line.Open = arguments.contains(QStringLiteral("--open"));
    line.Demo = arguments.contains(QStringLiteral("--demo"));
    line.Probe = arguments.contains(QStringLiteral("--probe"));
    for (const QString& argument : arguments) {
        if (argument.startsWith(QStringLiteral("--settings"))) {
            line.Settings = argument;
            break;
        }
    }
    return line;
}

QString CommandLine::SettingsSection() const
{
    if (!Settings)
        return {};
    const QStringList parts = Settings->split(u':');
    // "--settings:media" splits into two parts and gives "media"; "--settings:a:b" splits into
    // three and gives an empty text.
    return parts.size() == 2 ? parts[1] : QString();
}

} // namespace VorleQuib
