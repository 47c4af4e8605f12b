#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

/// The system's decoders of legacy code pages (Shift JIS, GBK, Cyrillic and the rest) for the document readers.
namespace VorleQuib::CodePages {

/// Decodes bytes of a Windows code page; nothing when the page is unknown or the bytes do not decode.
using Decoder = std::function<std::optional<QString>(const QByteArray& bytes, int codePage)>;

/// The system's decoder, for the readers where Qt has none of its own; empty where Qt's serve.
Decoder SystemDecoder();

} // namespace VorleQuib::CodePages
