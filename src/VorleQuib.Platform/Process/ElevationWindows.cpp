#include "VorleQuib.Platform/Process/Elevation.h"

#include <QDir>
#include <QRegularExpression>

#include <windows.h>

#include <shellapi.h>

namespace VorleQuib::Elevation {
namespace {

/// One argument as the program's command-line parser reads it back: quoted when it holds a space, a tab or a
/// quote, with backslashes before a quote doubled.
QString Quoted(const QString& argument)
{
    if (!argument.isEmpty() && !argument.contains(QRegularExpression(QStringLiteral("[ \\t\"]"))))
        return argument;
    QString quoted = QStringLiteral("\"");
    int backslashes = 0;
    for (const QChar character : argument) {
        if (character == u'\\') {
            ++backslashes;
            continue;
        }
        quoted += QString(character == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
        backslashes = 0;
        quoted += character;
    }
    quoted += QString(backslashes * 2, u'\\');
    return quoted + u'"';
}

} // namespace

int Start(const QString& program, const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& argument : arguments)
        quoted.append(Quoted(argument));
    const std::wstring file = QDir::toNativeSeparators(program).toStdWString();
    const std::wstring parameters = quoted.join(u' ').toStdWString();

    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOASYNC;
    info.lpVerb = L"runas";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&info))
        return 0;
    return static_cast<int>(GetLastError());
}

} // namespace VorleQuib::Elevation
