/*
 * Measures processor time for the process and its threads, and reads or sets the calling thread's
 * description. Read totals the process first, then walks a system thread snapshot and keeps this
 * process's threads; a step that fails leaves its part out of the result. Naming goes through
 * functions looked up at run time, so without them a name reads as empty and setting one does
 * nothing.
 */
#include "VorleQuib.Platform/ProcessStats/ProcessStats.h"

#include <windows.h>

#include <tlhelp32.h>

namespace VorleQuib {
namespace {

Milliseconds FromFileTimes(const FILETIME& kernel, const FILETIME& user)
{
    // A FILETIME is a 64-bit count split into two 32-bit halves, low half first. With 150,000
    // kernel ticks and 50,000 user ticks the sum is 200,000, and dividing by 10,000 gives 20 ms.
    const auto ticks = [](const FILETIME& time) {
        return static_cast<double>(ULARGE_INTEGER{{time.dwLowDateTime, time.dwHighDateTime}}.QuadPart);
    };
    // 100 ns units.
    return Milliseconds((ticks(kernel) + ticks(user)) / 10'000);
}

using GetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PWSTR*);
using SetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PCWSTR);

/// Windows 10 1607 and later have these; older systems and Wine may not.
template <class Function>
Function Bind(const char* name)
{
    // Only modules already loaded are searched, and no reference is taken on them. The lookup
    // cannot check the signature, so Function must match the named export exactly.
    for (const wchar_t* library : {L"kernelbase.dll", L"kernel32.dll"}) {
        if (HMODULE module = GetModuleHandleW(library)) {
            if (FARPROC function = GetProcAddress(module, name))
                return reinterpret_cast<Function>(reinterpret_cast<void*>(function));
        }
    }
    return nullptr;
}

} // namespace

ProcessTimes ProcessStats::Read()
{
    ProcessTimes times;
    FILETIME created, exited, kernel, user;
    if (GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        times.Processor = FromFileTimes(kernel, user);

    // The thread snapshot covers the whole system whatever process id is passed, hence the owner
    // check in the loop.
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return times;
    const DWORD process = GetCurrentProcessId();
    // Thread32First fails unless dwSize is set beforehand.
    THREADENTRY32 entry{.dwSize = sizeof(THREADENTRY32)};
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != process)
            continue;
        // A thread that ended meanwhile cannot be opened and is left out.
        const HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
        if (!thread)
            continue;
        if (GetThreadTimes(thread, &created, &exited, &kernel, &user))
            times.Threads.push_back({entry.th32ThreadID, FromFileTimes(kernel, user)});
        CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return times;
}

std::uint64_t ProcessStats::CurrentThreadId()
{
    // The same numbering as th32ThreadID in Read, so the caller can be found among the thread
    // times.
    return GetCurrentThreadId();
}

QString ProcessStats::CurrentThreadName()
{
    static const auto getDescription = Bind<GetThreadDescriptionFunction>("GetThreadDescription");
    PWSTR description = nullptr;
    if (!getDescription || FAILED(getDescription(GetCurrentThread(), &description)) || !description)
        return {};
    // The system allocated the text, so it is copied before LocalFree releases it.
    const QString name = QString::fromWCharArray(description);
    LocalFree(description);
    return name;
}

void ProcessStats::NameCurrentThread(const QString& name)
{
    static const auto setDescription = Bind<SetThreadDescriptionFunction>("SetThreadDescription");
    if (setDescription)
        setDescription(GetCurrentThread(), reinterpret_cast<PCWSTR>(name.utf16()));
}

} // namespace VorleQuib
