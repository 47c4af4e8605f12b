#pragma once

#include <QByteArrayView>
#include <QString>

/// Windows-1252, which the readers fall back to and the PDF writer's fonts are limited to.
namespace VorleQuib::Cp1252 {

/// One character a byte; the five bytes the code page leaves undefined give their C1 control characters.
QString Decode(QByteArrayView bytes);

/// The byte of a character, or '?' and false where the code page has none (C1 controls included).
bool TryEncode(QChar character, char& byte);

} // namespace VorleQuib::Cp1252
