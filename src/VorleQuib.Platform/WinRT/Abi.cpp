#include "VorleQuib.Platform/WinRT/Abi.h"

namespace VorleQuib::WinRT {

QString FormatResult(Hresult result)
{
    return "0x" + QString::number(std::uint32_t(result), 16).rightJustified(8, '0').toUpper();
}

} // namespace VorleQuib::WinRT
