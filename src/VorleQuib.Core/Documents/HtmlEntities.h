#pragma once

#include <QString>
#include <QStringView>

/// HTML character references: the named ones of HTML 4, decimal and hexadecimal numbers.
namespace VorleQuib::HtmlEntities {

/// Every well-formed reference replaced by its character; a malformed or unknown one stays as written.
QString Decode(QStringView text);

/// For text and attribute values: the markup characters and quotes as references, U+00A0 to U+00FF and
/// characters beyond the Basic Multilingual Plane as decimal references.
QString Encode(QStringView text);

} // namespace VorleQuib::HtmlEntities
