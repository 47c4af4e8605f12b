/*
 * Runs a program inside a Windows pseudo console, with one pipe for its input and one for its
 * output. Start builds the pipes, console and process, then hands them to a Shared block; Run
 * starts detached threads that read output, wait for the exit and write queued input. Those
 * threads hold Shared too, so it outlives the owner for as long as one of them runs. The console
 * and process handles change hands under Shared's Lock, and whoever takes the console out closes
 * it, after letting the lock go.
 */
#include "VorleQuib.Platform/ProcessStats/ProcessStats.h"
#include "VorleQuib.Platform/PseudoConsole/PseudoConsoleShared.h"

#include "VorleQuib.Core/Diagnostics/WorkAudit.h"

#include <windows.h>

#include <thread>

namespace VorleQuib {
namespace {

/// A pseudo console, as the system's functions take it.
using ConsoleHandle = void*;
/// The attribute that attaches a new process to a pseudo console.
constexpr DWORD_PTR PseudoConsoleAttribute = 0x20016;

using CreatePseudoConsoleFunction = HRESULT(WINAPI*)(COORD, HANDLE, HANDLE, DWORD, ConsoleHandle*);
using ResizePseudoConsoleFunction = HRESULT(WINAPI*)(ConsoleHandle, COORD);
using ClosePseudoConsoleFunction = void(WINAPI*)(ConsoleHandle);

/// The pseudo console's functions, bound late: systems before Windows 10 1809 lack them.
struct ConsoleApi {
    // Start refuses to go on without Create and Close, while a missing Resize only makes resizing
    // do nothing.
    CreatePseudoConsoleFunction Create = nullptr;
    ResizePseudoConsoleFunction Resize = nullptr;
    ClosePseudoConsoleFunction Close = nullptr;

    static const ConsoleApi& Get()
    {
        // Bound on first use and kept; initialization of a local static is thread-safe, so the
        // threads may call Get freely.
        static const ConsoleApi api = [] {
            ConsoleApi bound;
            if (HMODULE kernel = GetModuleHandleW(L"kernel32.dll")) {
                bound.Create = reinterpret_cast<CreatePseudoConsoleFunction>(
                    reinterpret_cast<void*>(GetProcAddress(kernel, "CreatePseudoConsole")));
                bound.Resize = reinterpret_cast<ResizePseudoConsoleFunction>(
                    reinterpret_cast<void*>(GetProcAddress(kernel, "ResizePseudoConsole")));
                bound.Close = reinterpret_cast<ClosePseudoConsoleFunction>(
                    reinterpret_cast<void*>(GetProcAddress(kernel, "ClosePseudoConsole")));
            }
            return bound;
        }();
        return api;
    }
};

QString SystemMessage(DWORD error)
{
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system stores a new buffer's address in text, which is why a
    // pointer to the pointer is passed. If no message is found, text stays null and the number is
    // used instead.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    const QString message =
        text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("error %1").arg(error);
    LocalFree(text);
    return message;
}

// Callers pass GetLastError() as the argument, so it is read before unwinding closes handles and
// could change it. Error 5 from CreatePipe reads like "CreatePipe: Access is denied. (5)".
[[noreturn]] void Fail(const char* what, DWORD error)
{
    throw PseudoConsoleError(
        long(error),
        QStringLiteral("%1: %2 (%3)").arg(QString::fromLatin1(what), SystemMessage(error)).arg(error));
}

COORD SizeOf(int columns, int rows)
{
    const auto [width, height] = PseudoConsole::ClampSize(columns, rows);
    // ClampSize tops out at 32767, the largest SHORT, so neither cast can wrap: 0 by 40000 becomes
    // 2 by 32767.
    return COORD{SHORT(width), SHORT(height)};
}

/// A handle that is closed once, by whoever holds it last.
struct Handle {
    HANDLE Value = nullptr;
    Handle() = default;
    explicit Handle(HANDLE value) : Value(value) {}
    // A copy would close the same handle twice. Ownership moves only through Release, which
    // empties this holder without closing.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }
    void Close()
    {
        if (Value && Value != INVALID_HANDLE_VALUE)
            CloseHandle(Value);
        // Cleared so that a later Close, or the destructor, finds nothing to do.
        Value = nullptr;
    }
    HANDLE Release() { return std::exchange(Value, nullptr); }
};

struct Shared {
    // Guards Console, Process and Disposed. It is not held while the console closes, since that
    // can block.
    std::mutex Lock;
    // Null once the exit thread or the owner's destructor has taken it to close.
    ConsoleHandle Console = nullptr;
    // Closed by the thread that the destructor starts; the exit thread waits on a duplicate of its
    // own.
    HANDLE Process = nullptr;
    DWORD ProcessId = 0;
    bool Disposed = false;
    // Our write end of the input pipe; Output below is our read end of the other.
    Handle Input;
    Handle Output;
    InputQueue Queue;
    HandlerGate Handlers;
    OutputEnd ReadEnd;
};

class WindowsPseudoConsole : public PseudoConsole {
public:
    explicit WindowsPseudoConsole(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    ~WindowsPseudoConsole() override
    {
        ConsoleHandle console = nullptr;
        HANDLE process = nullptr;
        {
            const std::lock_guard lock(shared_->Lock);
            if (shared_->Disposed)
                return;
            shared_->Disposed = true;
            // Taken out under the lock, so Resize and the exit thread can no longer reach them.
            // The console is already null here if the exit thread took it first.
            console = std::exchange(shared_->Console, nullptr);
            process = std::exchange(shared_->Process, nullptr);
        }
        shared_->Handlers.Close();
        shared_->Queue.Close();
        // Closing a pseudo console can block until its output is read: never on the caller's thread.
        std::thread([shared = shared_, console, process] {
            // The process goes first, then the console. The output thread keeps reading and
            // discarding after the gate has closed, which lets a blocking close finish.
            if (process)
                TerminateProcess(process, 1);
            if (console && ConsoleApi::Get().Close)
                ConsoleApi::Get().Close(console);
            if (process)
                CloseHandle(process);
            // Wakes a writer that waits on a full pipe.
            CancelIoEx(shared->Input.Value, nullptr);
        }).detach();
    }

    void End(std::chrono::milliseconds grace) override
    {
        // Closed before the process is terminated, so this forced end is not reported through
        // Exited.
        shared_->Handlers.Close();
        const std::lock_guard lock(shared_->Lock);
        if (shared_->Disposed || !shared_->Process)
            return;
        // Here rather than on the releasing thread, which the program's own exit could outrun.
        TerminateProcess(shared_->Process, 1);
        // The lock stays held during the wait, so Resize, the destructor and the exit thread's
        // next step wait up to `grace` as well. The console is left for the exit thread or the
        // destructor to close.
        WaitForSingleObject(shared_->Process, DWORD(grace.count()));
    }

    void Run(Handlers handlers) override
    {
        if (ran_)
            return;
        ran_ = true;
        RunThreads(shared_, std::move(handlers), {&ReadOutput, &WaitForExit, &WriteInput});
    }

    void Write(QByteArray bytes) override { shared_->Queue.Push(std::move(bytes)); }

    void Resize(int columns, int rows) override
    {
        // While the lock is held and Console is set, nobody has begun closing it.
        const std::lock_guard lock(shared_->Lock);
        if (!shared_->Disposed && shared_->Console && ConsoleApi::Get().Resize)
            ConsoleApi::Get().Resize(shared_->Console, SizeOf(columns, rows));
    }

    qint64 ProcessId() const override { return shared_->ProcessId; }
    qsizetype QueuedInput() const override { return shared_->Queue.Queued(); }

private:
    static void ReadOutput(std::shared_ptr<Shared> shared)
    {
        ProcessStats::NameCurrentThread(QStringLiteral("VorleQuib terminal output"));
        WorkAudit::NameThread();
        QByteArray buffer(ReadSize, Qt::Uninitialized);
        for (;;) {
            DWORD read = 0;
            // Blocks until there is output, and fails once the console has closed its end and the
            // pipe is empty.
            if (!ReadFile(shared->Output.Value, buffer.data(), DWORD(buffer.size()), &read, nullptr) ||
                read == 0)
                break;
            // The bytes are copied, because the next read overwrites the buffer while the handler
            // may still keep them.
            shared->Handlers.Output(QByteArray(buffer.constData(), qsizetype(read)));
        }
        shared->Output.Close();
        shared->ReadEnd.Reached();
    }

    static void WaitForExit(std::shared_ptr<Shared> shared)
    {
        ProcessStats::NameCurrentThread(QStringLiteral("VorleQuib terminal exit"));
        WorkAudit::NameThread();
        // The destructor may close the original handle during the long wait below; a duplicate
        // stays valid, and making it under the lock ensures the original is still open.
        HANDLE duplicate = nullptr;
        {
            const std::lock_guard lock(shared->Lock);
            if (!shared->Process || !DuplicateHandle(GetCurrentProcess(), shared->Process, GetCurrentProcess(),
                                                     &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS))
                return;
        }
        WaitForSingleObject(duplicate, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(duplicate, &code);
        CloseHandle(duplicate);
        ConsoleHandle console = nullptr;
        {
            const std::lock_guard lock(shared->Lock);
            // The owner has let go and its own thread closes the console, so there is nothing left
            // to report.
            if (shared->Disposed)
                return;
            console = std::exchange(shared->Console, nullptr);
        }
        // Closing the console ends the output once what remains has been read.
        if (console && ConsoleApi::Get().Close)
            ConsoleApi::Get().Close(console);
        // Lets the last output reach its handler before Exited, but waits no more than two
        // seconds.
        shared->ReadEnd.Await();
        // Codes above the int range turn negative: 0xC0000005 arrives as -1073741819.
        shared->Handlers.Exited(int(code));
    }

    static void WriteInput(std::shared_ptr<Shared> shared)
    {
        ProcessStats::NameCurrentThread(QStringLiteral("VorleQuib terminal input"));
        WorkAudit::NameThread();
        // A popped chunk no longer counts in QueuedInput, even while it is still being written.
        while (const auto chunk = shared->Queue.Pop()) {
            qsizetype done = 0;
            while (done < chunk->size()) {
                DWORD written = 0;
                if (!WriteFile(shared->Input.Value, chunk->constData() + done, DWORD(chunk->size() - done),
                               &written, nullptr) ||
                    written == 0)
                    return;
                // A write may take only part of the chunk: if 100 of 250 bytes go in, the next
                // call starts at offset 100 with 150 left.
                done += written;
            }
        }
    }

    std::shared_ptr<Shared> shared_;
    bool ran_ = false;
};

/// The environment as one block of NUL-ended UTF-16 entries, ended by one more NUL.
std::wstring EnvironmentBlock(const std::map<QString, QString>& overrides)
{
    QStringList current;
    if (wchar_t* strings = GetEnvironmentStringsW()) {
        // The block is a run of NUL-ended strings closed by an empty one, so each step skips a
        // string and its NUL.
        for (const wchar_t* entry = strings; *entry; entry += wcslen(entry) + 1)
            current << QString::fromWCharArray(entry);
        FreeEnvironmentStringsW(strings);
    }
    std::wstring block;
    // Names are matched without case: with PATH=C:\a in the current environment, an override of
    // Path with D:\b leaves the single entry Path=D:\b.
    for (const QString& entry : PseudoConsole::Environment(current, overrides, true)) {
        block += entry.toStdWString();
        // Pushed as a character, since appending the literal L"\0" would stop at the NUL and add
        // nothing.
        block.push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

} // namespace

std::unique_ptr<PseudoConsole> PseudoConsole::Start(const PseudoConsoleStart& start, int columns, int rows)
{
    const ConsoleApi& api = ConsoleApi::Get();
    if (!api.Create || !api.Close)
        Fail("CreatePseudoConsole", ERROR_CALL_NOT_IMPLEMENTED);

    // Declared before the guards below, so on a failure the attribute list and the console are
    // released before the pipe ends close.
    Handle inputRead, inputWrite, outputRead, outputWrite;
    if (!CreatePipe(&inputRead.Value, &inputWrite.Value, nullptr, 0))
        Fail("CreatePipe", GetLastError());
    if (!CreatePipe(&outputRead.Value, &outputWrite.Value, nullptr, 0))
        Fail("CreatePipe", GetLastError());

    ConsoleHandle console = nullptr;
    // The console reads from inputRead and writes to outputWrite; the opposite ends stay with us.
    const HRESULT created = api.Create(SizeOf(columns, rows), inputRead.Value, outputWrite.Value, 0, &console);
    if (FAILED(created))
        throw PseudoConsoleError(long(created), QStringLiteral("CreatePseudoConsole: %1 (0x%2)")
                                                    .arg(SystemMessage(DWORD(created)))
                                                    .arg(quint32(created), 8, 16, QChar(u'0')));
    // Closes the console on every way out of here but success.
    struct ConsoleGuard {
        // A reference, so that setting `console` to null at the end of Start disarms the guard.
        ConsoleHandle& Console;
        ~ConsoleGuard()
        {
            if (Console)
                ConsoleApi::Get().Close(Console);
        }
    } consoleGuard{console};

    SIZE_T listSize = 0;
    // This first call is expected to fail; it only reports how many bytes a list with one
    // attribute needs.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    std::vector<std::byte> listMemory(listSize);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listMemory.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &listSize))
        Fail("InitializeProcThreadAttributeList", GetLastError());
    // Declared after listMemory, so the list is deleted while its memory still exists.
    struct ListGuard {
        LPPROC_THREAD_ATTRIBUTE_LIST List;
        ~ListGuard() { DeleteProcThreadAttributeList(List); }
    } listGuard{list};
    // The console's handle itself is the attribute's value.
    if (!UpdateProcThreadAttribute(list, 0, PseudoConsoleAttribute, console, sizeof(ConsoleHandle), nullptr,
                                   nullptr))
        Fail("UpdateProcThreadAttribute", GetLastError());

    STARTUPINFOEXW info{};
    // The size of the extended structure, which EXTENDED_STARTUPINFO_PRESENT below requires for
    // the attribute list to be read.
    info.StartupInfo.cb = sizeof(STARTUPINFOEXW);
    info.lpAttributeList = list;
    std::wstring environment = EnvironmentBlock(start.Environment);
    // Not const, because CreateProcessW may write into the command line it is given.
    std::wstring commandLine = start.CommandLine.toStdWString();
    const std::wstring folder = start.WorkingDirectory.toStdWString();
    PROCESS_INFORMATION process{};
    // With no application name, the executable is taken from the command line.
    // CREATE_UNICODE_ENVIRONMENT is needed because the block is UTF-16, and an empty folder means
    // the child starts in our current one.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                        EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT, environment.data(),
                        folder.empty() ? nullptr : folder.c_str(), &info.StartupInfo, &process))
        Fail("CreateProcessW", GetLastError());
    // Only the process handle is needed from here on; the child's first thread runs on without
    // this one.
    CloseHandle(process.hThread);
    // The console holds its own ends; ours go, so that the output ends when the console closes.
    inputRead.Close();
    outputWrite.Close();

    auto shared = std::make_shared<Shared>();
    // From here Shared owns the console and the guard does nothing.
    shared->Console = std::exchange(console, nullptr);
    shared->Process = process.hProcess;
    shared->ProcessId = process.dwProcessId;
    shared->Input.Value = inputWrite.Release();
    shared->Output.Value = outputRead.Release();
    return std::make_unique<WindowsPseudoConsole>(std::move(shared));
}

} // namespace VorleQuib
