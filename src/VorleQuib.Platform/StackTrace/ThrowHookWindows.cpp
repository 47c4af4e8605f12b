#include "VorleQuib.Platform/StackTrace/StackFrames.h"

#include <windows.h>

#include <cstdlib>

/// The program's own throws pass here first: this definition comes before the C++ runtime library's, which it
/// then calls. Throws inside that library and other libraries go there directly and are not noted. Declared as
/// the compiler knows it, with the type information left untyped.
extern "C" [[noreturn]] void __cxa_throw(void* object, void* type, void (*destructor)(void*))
{
    using Throw = void (*)(void*, void*, void (*)(void*));
    static const auto next = reinterpret_cast<Throw>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"libstdc++-6.dll"), "__cxa_throw")));
    VorleQuib::StackTrace::Detail::NoteThrow(object, __builtin_return_address(0));
    if (next)
        next(object, type, destructor);
    std::abort();
}
