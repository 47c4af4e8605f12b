/*
 * Answers from a process handle opened for the one call, from the version resource in an
 * executable, or from a snapshot of the process list. Describe joins the first two: ImagePath
 * gives the path, whose file name becomes the process name, and FileDescription reads the resource
 * of the file at that path. No state is kept between calls, so the process may end between two of
 * them.
 */
#include "VorleQuib.Platform/ProcessInfo/ProcessInfo.h"

#include <QFileInfo>

#include <windows.h>

#include <tlhelp32.h>
#include <winver.h>

namespace VorleQuib::ProcessInfo {
namespace {

/// One process opened for limited queries, closed with the wrapper.
class ProcessHandle {
public:
    // Ids of zero or less are never passed to the system. Get() is null then, as it is when
    // opening fails, so users check it first.
    explicit ProcessHandle(std::int32_t processId)
        : handle_(processId > 0 ? OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(processId))
                                : nullptr)
    {
    }
    ~ProcessHandle()
    {
        if (handle_)
            CloseHandle(handle_);
    }
    // A copy would close the same handle twice.
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

QString FileDescription(const QString& path)
{
    const std::wstring file = path.toStdWString();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return {};
    std::vector<std::byte> data(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data()))
        return {};
    struct Translation {
        WORD Language;
        WORD CodePage;
    };
    // VerQueryValueW returns pointers into `data`, not copies, so `data` must outlive every use of
    // `found`.
    void* found = nullptr;
    UINT length = 0;
    std::vector<Translation> translations;
    // The length is in bytes and a pair takes four, so a length of 8 gives two translations.
    if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &found, &length) && found)
        translations.assign(static_cast<Translation*>(found),
                            static_cast<Translation*>(found) + length / sizeof(Translation));
    // English in Unicode, which most programs use when they declare nothing.
    translations.push_back({0x0409, 0x04b0});
    for (const auto& [language, codePage] : translations) {
        // Both numbers become four hexadecimal digits, zeros in front: the pair added last asks
        // for \StringFileInfo\040904b0\FileDescription. A blank text does not end the search; the
        // next translation is tried.
        const std::wstring key = QStringLiteral("\\StringFileInfo\\%1%2\\FileDescription")
                                     .arg(language, 4, 16, QChar('0'))
                                     .arg(codePage, 4, 16, QChar('0'))
                                     .toStdWString();
        if (VerQueryValueW(data.data(), key.c_str(), &found, &length) && found && length > 0) {
            const QString text = QString::fromWCharArray(static_cast<const wchar_t*>(found)).trimmed();
            if (!text.isEmpty())
                return text;
        }
    }
    return {};
}

std::optional<QString> ImagePath(std::int32_t processId, std::uint32_t* error)
{
    const ProcessHandle process(processId);
    wchar_t path[1024];
    // Goes in as the buffer's capacity and comes back as the number of characters written, without
    // the closing null.
    DWORD length = DWORD(std::size(path));
    if (!process.Get() || !QueryFullProcessImageNameW(process.Get(), 0, path, &length) || length == 0) {
        if (error)
            *error = GetLastError();
        return std::nullopt;
    }
    return QString::fromWCharArray(path, int(length));
}

std::optional<std::int64_t> StartTime(std::int32_t processId)
{
    const ProcessHandle process(processId);
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!process.Get() || !GetProcessTimes(process.Get(), &created, &exited, &kernel, &user))
        return std::nullopt;
    // Widened before the shift, as shifting a 32-bit value by 32 is undefined. A high part of 1
    // and a low part of 5 give 4294967301.
    return std::int64_t((std::uint64_t(created.dwHighDateTime) << 32) | created.dwLowDateTime);
}

std::optional<Description> Describe(std::int32_t processId)
{
    const auto path = ImagePath(processId);
    if (!path)
        return std::nullopt;
    // Only the last suffix goes: "player.beta.exe" becomes "player.beta".
    const QString name = QFileInfo(*path).completeBaseName();
    if (name.isEmpty())
        return std::nullopt;
    return Description{.ProcessName = name, .FileDescription = FileDescription(*path)};
}

std::vector<std::int32_t> ProcessesNamed(const QString& name)
{
    std::vector<std::int32_t> found;
    if (name.isEmpty())
        return found;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return found;
    const QString file = name + QStringLiteral(".exe");
    // Process32FirstW fails unless dwSize is set beforehand.
    PROCESSENTRY32W entry{.dwSize = sizeof(PROCESSENTRY32W)};
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (QString::fromWCharArray(entry.szExeFile).compare(file, Qt::CaseInsensitive) == 0)
            found.push_back(std::int32_t(entry.th32ProcessID));
    CloseHandle(snapshot);
    return found;
}

} // namespace VorleQuib::ProcessInfo
