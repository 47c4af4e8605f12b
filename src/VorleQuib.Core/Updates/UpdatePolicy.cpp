#include "VorleQuib.Core/Updates/UpdatePolicy.h"

#include "VorleQuib.Core/Net/WebAddress.h"

#include <QUrl>

namespace VorleQuib {

const UpdateFeed UpdateFeed::None{};

namespace UpdatePolicy {

namespace {

constexpr QStringView FeedOption = u"--update-feed=";

/// Blanks around, then the quotes of a value pasted with them.
QString Trimmed(const QString& text)
{
    QString value = text.trimmed();
    if (value.startsWith(u'"') || value.endsWith(u'"')) {
        qsizetype first = 0;
        qsizetype last = value.size();
        while (first < last && value[first] == u'"')
            ++first;
        while (last > first && value[last - 1] == u'"')
            --last;
        value = value.mid(first, last - first);
    }
    return value;
}

} // namespace

std::optional<QString> FeedArgument(const QStringList& arguments)
{
    for (const QString& argument : arguments)
        if (argument.size() >= FeedOption.size() && argument.startsWith(FeedOption, Qt::CaseInsensitive))
            return argument.mid(FeedOption.size());
    return std::nullopt;
}

UpdateFeed ResolveFeed(const std::vector<std::optional<QString>>& candidates)
{
    for (const auto& candidate : candidates) {
        const QString text = Trimmed(candidate.value_or(QString()));
        if (text.isEmpty())
            continue;
        const QUrl address(text, QUrl::StrictMode);
        const QString scheme = address.scheme().toLower();
        // A drive path reads as a one-letter scheme; it is a folder like any text that is not a web address.
        if (!address.isValid() || address.isRelative() || (scheme != u"http" && scheme != u"https"))
            return {text, UpdateFeedKind::Folder};
        if (scheme == u"https" || WebAddress::IsLoopback(address)) {
            QString location = text;
            while (location.endsWith(u'/'))
                location.chop(1);
            return {location, UpdateFeedKind::Web};
        }
    }
    return UpdateFeed::None;
}

bool IsCheckDue(std::optional<Instant> lastCheck, Instant now)
{
    // A clock that was turned back must not postpone checks until it catches up.
    if (!lastCheck || now < *lastCheck)
        return true;
    return now - *lastCheck >= CheckInterval;
}

std::optional<Instant> ParseDate(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return ParseInstant(*text);
}

QString FormatDate(Instant instant)
{
    return FormatInstant(instant);
}

QString DisplayVersion(const std::optional<QString>& version)
{
    QString text = version.value_or(QString()).trimmed();
    if (const qsizetype plus = text.indexOf(u'+'); plus >= 0)
        text.truncate(plus);
    return text.isEmpty() ? QStringLiteral("0.0.0") : text;
}

} // namespace UpdatePolicy
} // namespace VorleQuib
