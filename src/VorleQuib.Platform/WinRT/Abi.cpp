/*
 * Writes result codes as fixed-width hexadecimal text.
 */
#include "VorleQuib.Platform/WinRT/Abi.h"

namespace VorleQuib::WinRT {

QString FormatResult(Hresult result)
{
    // The unsigned cast keeps failures from printing with a minus sign; 1 gives 0x00000001.
    return "0x" + QString::number(std::uint32_t(result), 16).rightJustified(8, '0').toUpper();
}

QString FailureText(const char* what, Hresult result)
{
    return QStringLiteral("%1 failed: %2").arg(QLatin1String(what), FormatResult(result));
}

} // namespace VorleQuib::WinRT
