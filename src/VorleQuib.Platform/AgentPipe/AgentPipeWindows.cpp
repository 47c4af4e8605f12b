#include "VorleQuib.Platform/AgentPipe/AgentPipe.h"

#include "VorleQuib.Core/AgentWire/AgentBridgeWire.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <mutex>
#include <vector>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#include <tlhelp32.h>

namespace VorleQuib::AgentPipe {
namespace {

using Clock = std::chrono::steady_clock;

std::wstring Wide(std::string_view text)
{
    std::wstring wide(text.size(), L'\0');
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), int(wide.size()));
    wide.resize(std::size_t(std::max(length, 0)));
    return wide;
}

std::string Narrow(std::wstring_view text)
{
    std::string narrow(text.size() * 3, '\0');
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), narrow.data(),
                                           int(narrow.size()), nullptr, nullptr);
    narrow.resize(std::size_t(std::max(length, 0)));
    return narrow;
}

std::wstring PipePath(const std::string& name)
{
    return L"\\\\.\\pipe\\" + Wide(name);
}

/// The user of a process's token, as raw bytes of its security identifier; empty when it cannot be read.
std::vector<BYTE> TokenUser(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, ::TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    std::vector<BYTE> sid;
    if (size && GetTokenInformation(token, ::TokenUser, buffer.data(), size, &size)) {
        const PSID user = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
        if (IsValidSid(user)) {
            const BYTE* bytes = static_cast<const BYTE*>(user);
            sid.assign(bytes, bytes + GetLengthSid(user));
        }
    }
    CloseHandle(token);
    return sid;
}

std::vector<BYTE> OwnUser()
{
    static const std::vector<BYTE> user = TokenUser(GetCurrentProcess());
    return user;
}

std::vector<BYTE> SidBytes(PSID sid)
{
    if (!sid || !IsValidSid(sid))
        return {};
    const BYTE* bytes = static_cast<const BYTE*>(sid);
    return {bytes, bytes + GetLengthSid(sid)};
}

/// The user of the pipe's client, from the identity it connects with; empty when it cannot be read. A token
/// of another process may be closed to us (an elevated one is), while the identity that the client hands the
/// pipe is not.
std::vector<BYTE> ClientUser(HANDLE pipe)
{
    if (!ImpersonateNamedPipeClient(pipe))
        return {};
    HANDLE token = nullptr;
    std::vector<BYTE> sid;
    if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) {
        DWORD size = 0;
        GetTokenInformation(token, ::TokenUser, nullptr, 0, &size);
        std::vector<BYTE> buffer(size);
        if (size && GetTokenInformation(token, ::TokenUser, buffer.data(), size, &size))
            sid = SidBytes(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
        CloseHandle(token);
    }
    RevertToSelf();
    return sid;
}

/// The owner of the pipe object, which the program sets to its user when it makes the pipe, elevated or not.
std::vector<BYTE> PipeOwner(HANDLE pipe)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(pipe, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return {};
    std::vector<BYTE> sid = SidBytes(owner);
    LocalFree(descriptor);
    return sid;
}

/// Whether the process runs as this user; false when that cannot be told.
bool SameUser(ULONG processId)
{
    const std::vector<BYTE> own = OwnUser();
    if (own.empty() || processId == 0)
        return false;
    if (processId == GetCurrentProcessId())
        return true;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return false;
    const std::vector<BYTE> other = TokenUser(process);
    CloseHandle(process);
    return other == own;
}

DWORD Remaining(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    return DWORD(std::max<std::int64_t>(0, left));
}

class EventSignal final : public CancelSignal {
public:
    EventSignal() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~EventSignal() override
    {
        if (event_)
            CloseHandle(event_);
    }

    void Raise() override
    {
        raised_ = true;
        SetEvent(event_);
    }
    bool IsRaised() const override { return raised_; }
    HANDLE Event() const { return event_; }

private:
    HANDLE event_;
    std::atomic<bool> raised_ = false;
};

HANDLE EventOf(const CancelSignal* cancel)
{
    return cancel ? static_cast<const EventSignal*>(cancel)->Event() : nullptr;
}

/// Runs one overlapped operation to its end; the number of bytes, or nothing on a failure, the time limit or
/// the signal (the operation is then cancelled and waited for).
template <class Start>
std::optional<DWORD> Overlapped(HANDLE handle, DWORD limit, const CancelSignal* cancel, Start start)
{
    OVERLAPPED operation{};
    operation.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!operation.hEvent)
        return std::nullopt;
    DWORD count = 0;
    std::optional<DWORD> result;
    if (start(&operation)) {
        result = GetOverlappedResult(handle, &operation, &count, TRUE) ? std::optional(count) : std::nullopt;
    } else if (GetLastError() == ERROR_IO_PENDING) {
        HANDLE waits[2] = {operation.hEvent, EventOf(cancel)};
        const DWORD woke = WaitForMultipleObjects(cancel ? 2 : 1, waits, FALSE, limit);
        if (woke != WAIT_OBJECT_0)
            CancelIoEx(handle, &operation);
        if (GetOverlappedResult(handle, &operation, &count, TRUE) && woke == WAIT_OBJECT_0)
            result = count;
        else if (woke == WAIT_OBJECT_0 &&
                 (GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_PIPE_NOT_CONNECTED))
            result = 0;
    } else if (GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_PIPE_NOT_CONNECTED ||
               GetLastError() == ERROR_NO_DATA) {
        result = 0;
    }
    CloseHandle(operation.hEvent);
    return result;
}

class PipeStream final : public Stream {
public:
    PipeStream(HANDLE pipe, bool server) : pipe_(pipe), server_(server) {}
    ~PipeStream() override { Close(); }

    int Read(char* buffer, int size, milliseconds limit, const CancelSignal* cancel) override
    {
        const HANDLE pipe = Handle();
        if (!pipe || (cancel && cancel->IsRaised()))
            return -1;
        const DWORD wait =
            limit >= milliseconds(std::numeric_limits<DWORD>::max() - 1) ? INFINITE : DWORD(limit.count());
        const std::optional<DWORD> count = Overlapped(pipe, wait, cancel, [&](OVERLAPPED* operation) {
            return ReadFile(pipe, buffer, DWORD(size), nullptr, operation);
        });
        return count ? int(*count) : -1;
    }

    bool WriteAll(std::string_view bytes, milliseconds limit) override
    {
        const bool endless = limit >= milliseconds(std::numeric_limits<DWORD>::max() - 1);
        const auto deadline = endless ? Clock::time_point::max() : Clock::now() + limit;
        while (!bytes.empty()) {
            const HANDLE pipe = Handle();
            if (!pipe)
                return false;
            const DWORD wait = endless ? INFINITE : Remaining(deadline);
            const std::optional<DWORD> count = Overlapped(pipe, wait, nullptr, [&](OVERLAPPED* operation) {
                return WriteFile(pipe, bytes.data(), DWORD(bytes.size()), nullptr, operation);
            });
            if (!count || *count == 0)
                return false;
            bytes.remove_prefix(*count);
        }
        return true;
    }

    void Drain(milliseconds limit) override
    {
        const HANDLE pipe = Handle();
        if (!pipe)
            return;
        // The flush returns once the other end has read everything, and has no time limit of its own: a timer
        // cancels it from outside when the other end stops reading. Without the timer it is made unbounded, as
        // the reply would otherwise be cut off by the close.
        HANDLE self = nullptr;
        HANDLE timer = nullptr;
        const DWORD wait =
            DWORD(std::clamp<std::int64_t>(limit.count(), 0, std::numeric_limits<DWORD>::max() - 1));
        const bool bounded =
            DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self,
                            THREAD_TERMINATE, FALSE, 0) &&
            CreateTimerQueueTimer(
                &timer, nullptr,
                [](void* thread, BOOLEAN) { CancelSynchronousIo(static_cast<HANDLE>(thread)); }, self, wait, 0,
                WT_EXECUTEONLYONCE);
        FlushFileBuffers(pipe);
        // Waits for a callback that has begun, so that the thread handle outlives it.
        if (bounded)
            DeleteTimerQueueTimer(nullptr, timer, INVALID_HANDLE_VALUE);
        if (self)
            CloseHandle(self);
    }

    bool PeerGone() override
    {
        std::lock_guard guard(lock_);
        if (!pipe_)
            return true;
        for (;;) {
            DWORD available = 0;
            if (!PeekNamedPipe(pipe_, nullptr, 0, nullptr, &available, nullptr))
                return GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_PIPE_NOT_CONNECTED;
            if (available == 0)
                return false;
            char dropped[4096];
            const std::optional<DWORD> count = Overlapped(pipe_, 0, nullptr, [&](OVERLAPPED* operation) {
                return ReadFile(pipe_, dropped, std::min<DWORD>(available, sizeof dropped), nullptr, operation);
            });
            if (!count)
                return false;
            if (*count == 0)
                return true;
        }
    }

    void Close() override
    {
        std::lock_guard guard(lock_);
        if (!pipe_)
            return;
        if (server_)
            DisconnectNamedPipe(pipe_);
        CloseHandle(pipe_);
        pipe_ = nullptr;
    }

private:
    HANDLE Handle() const
    {
        std::lock_guard guard(lock_);
        return pipe_;
    }

    mutable std::mutex lock_;
    HANDLE pipe_;
    bool server_;
};

/// A security descriptor that lets only this user open the pipe.
class OwnerOnly {
public:
    OwnerOnly()
    {
        std::vector<BYTE> user = OwnUser();
        if (user.empty())
            return;
        LPWSTR text = nullptr;
        if (!ConvertSidToStringSidW(user.data(), &text))
            return;
        // Owned by the user, not by the administrators that an elevated copy would name, so that the relay can
        // tell it is this user's.
        const std::wstring sddl = L"O:" + std::wstring(text) + L"D:P(A;;GA;;;" + std::wstring(text) + L")";
        LocalFree(text);
        ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor_,
                                                             nullptr);
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = descriptor_;
        attributes_.bInheritHandle = FALSE;
    }
    ~OwnerOnly()
    {
        if (descriptor_)
            LocalFree(descriptor_);
    }

    SECURITY_ATTRIBUTES* Attributes() { return descriptor_ ? &attributes_ : nullptr; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{};
};

class PipeListener final : public Listener {
public:
    explicit PipeListener(const std::string& name) : path_(PipePath(name)) { next_ = Create(); }

    ~PipeListener() override
    {
        if (next_ != INVALID_HANDLE_VALUE)
            CloseHandle(next_);
    }

    Outcome Accept(const CancelSignal& cancel, std::unique_ptr<Stream>& client) override
    {
        for (;;) {
            if (cancel.IsRaised())
                return Outcome::Cancelled;
            HANDLE pipe = next_ != INVALID_HANDLE_VALUE ? next_ : Create();
            next_ = INVALID_HANDLE_VALUE;
            if (pipe == INVALID_HANDLE_VALUE) {
                const DWORD error = GetLastError();
                return error == ERROR_ACCESS_DENIED || error == ERROR_PIPE_BUSY ||
                               error == ERROR_NO_SYSTEM_RESOURCES || error == ERROR_NOT_ENOUGH_MEMORY ||
                               error == ERROR_INVALID_HANDLE || error == ERROR_BAD_PATHNAME
                           ? Outcome::Failed
                           : Outcome::Broken;
            }
            OVERLAPPED operation{};
            operation.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            bool connected = ConnectNamedPipe(pipe, &operation) || GetLastError() == ERROR_PIPE_CONNECTED;
            DWORD error = connected ? ERROR_SUCCESS : GetLastError();
            if (!connected && error == ERROR_IO_PENDING) {
                HANDLE waits[2] = {operation.hEvent, EventOf(&cancel)};
                const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
                if (woke != WAIT_OBJECT_0)
                    CancelIoEx(pipe, &operation);
                DWORD ignored = 0;
                connected = GetOverlappedResult(pipe, &operation, &ignored, TRUE) && woke == WAIT_OBJECT_0;
                error = connected ? ERROR_SUCCESS : GetLastError();
            }
            CloseHandle(operation.hEvent);
            if (cancel.IsRaised()) {
                CloseHandle(pipe);
                return Outcome::Cancelled;
            }
            if (!connected) {
                CloseHandle(pipe);
                // A client that went before it was accepted.
                if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE)
                    continue;
                return Outcome::Failed;
            }
            ULONG processId = 0;
            const bool sameUser = (GetNamedPipeClientProcessId(pipe, &processId) && SameUser(processId)) ||
                                  (!OwnUser().empty() && ClientUser(pipe) == OwnUser());
            if (!sameUser) {
                DisconnectNamedPipe(pipe);
                CloseHandle(pipe);
                continue;
            }
            // The next instance listens before this one is handed out: once every connected instance has
            // been closed, a pipe with no instance left has no name, and a relay that looks for it then would
            // take the program for gone and drop its call.
            next_ = Create();
            client = std::make_unique<PipeStream>(pipe, true);
            return Outcome::Client;
        }
    }

private:
    HANDLE Create()
    {
        return CreateNamedPipeW(path_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                PIPE_UNLIMITED_INSTANCES, 0, 0, 0, security_.Attributes());
    }

    std::wstring path_;
    OwnerOnly security_;
    HANDLE next_ = INVALID_HANDLE_VALUE;
};

} // namespace

std::string UserPart()
{
    const std::vector<BYTE> user = OwnUser();
    LPWSTR text = nullptr;
    if (!user.empty() && ConvertSidToStringSidW(const_cast<BYTE*>(user.data()), &text)) {
        std::wstring sid(text);
        LocalFree(text);
        CharUpperBuffW(sid.data(), DWORD(sid.size()));
        return Narrow(sid);
    }
    wchar_t name[257];
    DWORD size = 257;
    return GetUserNameW(name, &size) && size > 0 ? Narrow(std::wstring_view(name, size - 1)) : std::string();
}

std::string Name()
{
    return AgentBridgeWire::PipeNameFor(UserPart());
}

std::int64_t ConsoleWindow()
{
    return std::int64_t(reinterpret_cast<std::intptr_t>(GetConsoleWindow()));
}

std::int32_t ProcessId()
{
    return std::int32_t(GetCurrentProcessId());
}

std::string ReadStandardInput()
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::string bytes;
    if (!input || input == INVALID_HANDLE_VALUE)
        return bytes;
    char chunk[65536];
    DWORD count = 0;
    while (ReadFile(input, chunk, sizeof chunk, &count, nullptr) && count > 0)
        bytes.append(chunk, count);
    return bytes;
}

void WriteStandardOutput(std::string_view bytes)
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!output || output == INVALID_HANDLE_VALUE)
        return;
    while (!bytes.empty()) {
        DWORD count = 0;
        if (!WriteFile(output, bytes.data(), DWORD(bytes.size()), &count, nullptr) || count == 0)
            return;
        bytes.remove_prefix(count);
    }
    FlushFileBuffers(output);
}

bool Exists(const std::string& name)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(PipePath(name).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        return true;
    }
    return GetLastError() != ERROR_FILE_NOT_FOUND;
}

AgentAncestry Ancestors(std::int32_t processId)
{
    std::map<std::int32_t, AgentProcess> table;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (!snapshot || snapshot == INVALID_HANDLE_VALUE)
        return {};
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        std::string name = Narrow(entry.szExeFile);
        if (name.size() >= 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0)
            name.resize(name.size() - 4);
        table[std::int32_t(entry.th32ProcessID)] = {std::int32_t(entry.th32ProcessID),
                                                    std::int32_t(entry.th32ParentProcessID), std::move(name)};
    }
    CloseHandle(snapshot);
    AgentAncestry chain;
    std::vector<std::int32_t> visited;
    for (std::int32_t pid = processId; pid > 4;) {
        const auto found = table.find(pid);
        if (found == table.end() || std::find(visited.begin(), visited.end(), pid) != visited.end())
            break;
        visited.push_back(pid);
        chain.push_back(found->second);
        pid = found->second.ParentPid;
    }
    return chain;
}

std::shared_ptr<CancelSignal> CancelSignal::Create()
{
    return std::make_shared<EventSignal>();
}

std::unique_ptr<Stream> Connect(const std::string& name, milliseconds limit)
{
    const std::wstring path = PipePath(name);
    const auto deadline = Clock::now() + limit;
    for (;;) {
        const HANDLE pipe =
            CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (pipe != INVALID_HANDLE_VALUE) {
            ULONG processId = 0;
            const bool sameUser = (GetNamedPipeServerProcessId(pipe, &processId) && SameUser(processId)) ||
                                  (!OwnUser().empty() && PipeOwner(pipe) == OwnUser());
            if (!sameUser) {
                CloseHandle(pipe);
                return nullptr;
            }
            return std::make_unique<PipeStream>(pipe, false);
        }
        // Every instance is taken: wait for one, within the limit.
        if (GetLastError() != ERROR_PIPE_BUSY || Clock::now() >= deadline)
            return nullptr;
        WaitNamedPipeW(path.c_str(), std::max<DWORD>(1, Remaining(deadline)));
    }
}

std::unique_ptr<Listener> Listener::Create(const std::string& name)
{
    return std::make_unique<PipeListener>(name);
}

} // namespace VorleQuib::AgentPipe
