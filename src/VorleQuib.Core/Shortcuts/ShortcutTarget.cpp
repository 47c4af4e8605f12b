#include "VorleQuib.Core/Shortcuts/ShortcutTarget.h"

#include <QUrl>

namespace VorleQuib::ShortcutTarget {

namespace {

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsSchemeCharacter(QChar c)
{
    return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

bool IsSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

} // namespace

QString Unquote(const QString& target)
{
    QString text = target.trimmed();
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
        text = text.mid(1, text.size() - 2).trimmed();
    return text;
}

bool IsPath(const QString& target)
{
    if (target.startsWith(u"\\\\") || target.startsWith(u'%') || target.startsWith(u'.') ||
        target.startsWith(u'~'))
        return true;
    return target.size() >= 2 && IsAsciiLetter(target[0]) && target[1] == u':' &&
           (target.size() == 2 || IsSeparator(target[2]));
}

ShortcutTargetKind Classify(const QString& target)
{
    const QString text = Unquote(target);
    if (text.isEmpty())
        return ShortcutTargetKind::None;
    if (IsPath(text))
        return ShortcutTargetKind::Path;
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 1 || !IsAsciiLetter(text[0]))
        return ShortcutTargetKind::Path;
    for (qsizetype i = 0; i < colon; ++i)
        if (!IsSchemeCharacter(text[i]))
            return ShortcutTargetKind::Path;
    return ShortcutTargetKind::Uri;
}

std::optional<LaunchPlan> Plan(const ShortcutAction& action, const TerminalShellEnvironment& environment)
{
    const QString target = Unquote(action.Target);
    switch (Classify(target)) {
    case ShortcutTargetKind::None: return std::nullopt;
    case ShortcutTargetKind::Uri: return LaunchPlan{target, {}, std::nullopt};
    case ShortcutTargetKind::Path: break;
    }
    LaunchPlan plan{TerminalShell::Expand(target, environment), action.Arguments.trimmed(), std::nullopt};
    const qsizetype separator = std::max(plan.File.lastIndexOf(u'\\'), plan.File.lastIndexOf(u'/'));
    if (separator >= 1) {
        // A file at a drive's root starts in the root: "C:" alone would be the drive's current folder.
        const bool driveRoot = separator == 2 && plan.File[1] == u':';
        plan.WorkingFolder = plan.File.left(driveRoot ? separator + 1 : separator);
    }
    return plan;
}

QString DefaultName(const QString& target)
{
    QString text = Unquote(target);
    if (Classify(text) == ShortcutTargetKind::Uri) {
        const QUrl url(text, QUrl::StrictMode);
        QString host = url.isValid() && !url.isRelative() ? url.host() : QString();
        if (host.isEmpty())
            return text;
        if (host.size() > 3 && host.left(4).compare(u"www.", Qt::CaseInsensitive) == 0)
            host = host.mid(4);
        return host;
    }
    while (!text.isEmpty() && IsSeparator(text.back()))
        text.chop(1);
    const qsizetype separator = std::max(text.lastIndexOf(u'\\'), text.lastIndexOf(u'/'));
    text = text.mid(separator + 1);
    const qsizetype dot = text.lastIndexOf(u'.');
    if (dot > 0)
        text = text.left(dot);
    return text;
}

} // namespace VorleQuib::ShortcutTarget
