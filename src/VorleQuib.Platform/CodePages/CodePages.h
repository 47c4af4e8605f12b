#pragma once

/// The system's decoders of legacy code pages (Shift JIS, GBK, Cyrillic and the rest) for the document readers.
namespace VorleQuib::CodePages {

/// Hands the system's decoder to the readers where Qt has none of its own; call once at start.
void Install();

} // namespace VorleQuib::CodePages
