/*
 * Takes the stack as bare addresses, which Describe later turns into module and offset, so noting
 * a throw costs no lookup.
 */
#include "VorleQuib.Platform/StackTrace/StackFrames.h"

#include <windows.h>

#include <cstdlib>

namespace VorleQuib::StackTrace::Detail {

int RawFrames(void** addresses, int size) noexcept
{
    return RtlCaptureStackBackTrace(0, DWORD(size), addresses, nullptr);
}

QString Describe(void* address)
{
    HMODULE module = nullptr;
    // The module is found by an address inside it; the count of its users stays unchanged, so no
    // FreeLibrary has to follow.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
        return "0x" + QString::number(quintptr(address), 16);
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    const QString name = QString::fromWCharArray(path, int(length)).replace('\\', '/').section('/', -1);
    return name + "+0x" + QString::number(quintptr(address) - quintptr(module), 16);
}

} // namespace VorleQuib::StackTrace::Detail
