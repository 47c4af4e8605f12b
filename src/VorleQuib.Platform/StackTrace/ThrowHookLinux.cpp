#include "VorleQuib.Platform/StackTrace/StackFrames.h"

#include <dlfcn.h>

#include <cstdlib>

/// Every throw in the process passes here first: the program's own definition comes before the C++ runtime's,
/// which it then calls. Declared as the compiler knows it, with the type information left untyped.
extern "C" [[noreturn]] void __cxa_throw(void* object, void* type, void (*destructor)(void*))
{
    using Throw = void (*)(void*, void*, void (*)(void*));
    static const auto next = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
    VorleQuib::StackTrace::Detail::NoteThrow(object, __builtin_return_address(0));
    next(object, type, destructor);
    std::abort();
}
