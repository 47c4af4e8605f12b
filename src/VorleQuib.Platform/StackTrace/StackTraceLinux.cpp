/*
 * Takes the stack as bare addresses from backtrace; Describe turns each into text through dladdr
 * only when a trace is formatted, so noting a throw costs no symbol lookup.
 */
#include "VorleQuib.Platform/StackTrace/StackFrames.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace VorleQuib::StackTrace::Detail {

int RawFrames(void** addresses, int size) noexcept
{
    return backtrace(addresses, size);
}

QString Describe(void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return "0x" + QString::number(quintptr(address), 16);
    const QString module = QString::fromLocal8Bit(info.dli_fname).section('/', -1);
    QString text = module + "+0x" + QString::number(quintptr(address) - quintptr(info.dli_fbase), 16);
    if (info.dli_sname) {
        // The demangled name comes from malloc, hence free; it is null for plain C names, which
        // are shown as they stand.
        const std::unique_ptr<char, void (*)(void*)> name(
            abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, nullptr), std::free);
        text += " (" + QString::fromUtf8(name ? name.get() : info.dli_sname) + ")";
    }
    return text;
}

} // namespace VorleQuib::StackTrace::Detail
