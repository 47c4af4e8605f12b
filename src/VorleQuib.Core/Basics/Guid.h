#pragma once

#include <QUuid>

#include <optional>

namespace VorleQuib {

using Guid = QUuid;

inline Guid NewGuid()
{
    return QUuid::createUuid();
}

/// Lower case, with hyphens and without braces.
inline QString FormatGuid(const Guid& guid)
{
    return guid.toString(QUuid::WithoutBraces);
}

inline std::optional<Guid> ParseGuid(QStringView text)
{
    const Guid guid = QUuid::fromString(text);
    const bool whole = text.compare(FormatGuid(guid), Qt::CaseInsensitive) == 0 ||
                       text.compare(guid.toString(), Qt::CaseInsensitive) == 0;
    return whole ? std::optional(guid) : std::nullopt;
}

} // namespace VorleQuib
