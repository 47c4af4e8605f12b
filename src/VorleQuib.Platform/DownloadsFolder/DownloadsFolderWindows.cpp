#include "VorleQuib.Platform/DownloadsFolder/DownloadsFolder.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <thread>

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

namespace VorleQuib {
namespace {

/// {374DE290-123F-4565-9164-39C4925E467B}
constexpr GUID DownloadsFolderId = {
    0x374de290, 0x123f, 0x4565, {0x91, 0x64, 0x39, 0xc4, 0x92, 0x5e, 0x46, 0x7b}};

std::string ErrorText(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message = length ? QString::fromWCharArray(text, int(length)).trimmed() : QString();
    LocalFree(text);
    if (message.isEmpty())
        message = QStringLiteral("error %1").arg(error);
    return message.toStdString();
}

Instant FromFileTime(const FILETIME& time)
{
    // File times count 100 ns from 1601; instants from 1970.
    constexpr std::int64_t From1601 = 116444736000000000;
    const std::int64_t ticks = (std::int64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return Instant(Ticks(ticks - From1601));
}

std::wstring Native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

/// One thread of its own waits for the folder's changes and hands each batch to the UI thread.
class DirectoryWatcher final : public FolderWatcher {
public:
    explicit DirectoryWatcher(const QString& folder) : ui_(*this), folder_(folder)
    {
        directory_ = CreateFileW(Native(folder).c_str(), FILE_LIST_DIRECTORY,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        if (directory_ == INVALID_HANDLE_VALUE)
            throw FolderError(ErrorText(GetLastError()));
        stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!stop_ || !ready_) {
            const DWORD error = GetLastError();
            Close();
            throw FolderError(ErrorText(error));
        }
        // The first request is made here, so that a folder that cannot be watched fails now, not later.
        if (!Request()) {
            const DWORD error = GetLastError();
            Close();
            throw FolderError(ErrorText(error));
        }
        thread_ = std::thread([this] { Run(); });
    }

    ~DirectoryWatcher() override
    {
        SetEvent(stop_);
        if (thread_.joinable())
            thread_.join();
        Close();
    }

private:
    static constexpr DWORD Filter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                    FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

    bool Request()
    {
        overlapped_ = {};
        overlapped_.hEvent = ready_;
        ResetEvent(ready_);
        return ReadDirectoryChangesW(directory_, buffer_, sizeof buffer_, FALSE, Filter, nullptr, &overlapped_,
                                     nullptr);
    }

    void Run()
    {
        const HANDLE waits[] = {stop_, ready_};
        for (;;) {
            if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
                break;
            DWORD bytes = 0;
            if (!GetOverlappedResult(directory_, &overlapped_, &bytes, FALSE)) {
                const DWORD error = GetLastError();
                if (error == ERROR_OPERATION_ABORTED)
                    break;
                Report(error == ERROR_NOTIFY_ENUM_DIR ? "too many changes at once; some were not reported"
                                                      : ErrorText(error));
            } else if (bytes == 0) {
                Report("too many changes at once; some were not reported");
            } else {
                auto [appeared, disappeared] = Names();
                ui_.Post([this, appeared = std::move(appeared), disappeared = std::move(disappeared)] {
                    for (const QString& path : appeared)
                        emit Appeared(path);
                    for (const QString& path : disappeared)
                        emit Disappeared(path);
                    emit Changed();
                });
            }
            if (!Request()) {
                Report(ErrorText(GetLastError()));
                break;
            }
        }
        CancelIoEx(directory_, &overlapped_);
        DWORD bytes = 0;
        GetOverlappedResult(directory_, &overlapped_, &bytes, TRUE);
    }

    /// The files that came and went in the batch in the buffer.
    std::pair<QStringList, QStringList> Names() const
    {
        QStringList appeared;
        QStringList disappeared;
        const QDir folder(folder_);
        for (std::size_t offset = 0;;) {
            const auto* entry = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer_ + offset);
            const QString path = folder.filePath(
                QString::fromWCharArray(entry->FileName, int(entry->FileNameLength / sizeof(wchar_t))));
            if (entry->Action == FILE_ACTION_ADDED || entry->Action == FILE_ACTION_RENAMED_NEW_NAME)
                appeared << path;
            else if (entry->Action == FILE_ACTION_REMOVED || entry->Action == FILE_ACTION_RENAMED_OLD_NAME)
                disappeared << path;
            if (entry->NextEntryOffset == 0)
                break;
            offset += entry->NextEntryOffset;
        }
        return {appeared, disappeared};
    }

    void Report(const std::string& message)
    {
        ui_.Post([this, text = QString::fromStdString(message)] {
            emit Failed(text);
            // Whatever was lost is found by the scan that follows.
            emit Changed();
        });
    }

    void Close()
    {
        if (directory_ != INVALID_HANDLE_VALUE)
            CloseHandle(directory_);
        if (stop_)
            CloseHandle(stop_);
        if (ready_)
            CloseHandle(ready_);
        directory_ = INVALID_HANDLE_VALUE;
        stop_ = ready_ = nullptr;
    }

    UiDispatcher ui_;
    QString folder_;
    HANDLE directory_ = INVALID_HANDLE_VALUE;
    HANDLE stop_ = nullptr;
    HANDLE ready_ = nullptr;
    OVERLAPPED overlapped_{};
    alignas(DWORD) char buffer_[32768];
    std::thread thread_;
};

} // namespace

std::optional<QString> DownloadsFolder::Find()
{
    wchar_t* path = nullptr;
    const HRESULT found = SHGetKnownFolderPath(DownloadsFolderId, 0, nullptr, &path);
    QString folder = SUCCEEDED(found) && path ? QString::fromWCharArray(path) : QString();
    CoTaskMemFree(path);
    if (FAILED(found))
        Log::Info("downloads: known folder lookup failed: 0x{0}",
                  QString::number(std::uint32_t(found), 16).toUpper().rightJustified(8, u'0'));
    if (!folder.isEmpty())
        return QDir::fromNativeSeparators(folder);
    const QString profile = qEnvironmentVariable("USERPROFILE");
    if (profile.isEmpty())
        return std::nullopt;
    const QString fallback = QDir(QDir::fromNativeSeparators(profile)).filePath(QStringLiteral("Downloads"));
    return QFileInfo(fallback).isDir() ? std::optional(fallback) : std::nullopt;
}

std::vector<FolderFile> DownloadsFolder::List(const QString& folder)
{
    WIN32_FIND_DATAW data{};
    const std::wstring pattern = Native(QDir(folder).filePath(QStringLiteral("*")));
    const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                         nullptr, FIND_FIRST_EX_LARGE_FETCH);
    std::vector<FolderFile> files;
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return files;
        throw FolderError(ErrorText(error));
    }
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        FolderFile file;
        file.Name = QString::fromWCharArray(data.cFileName);
        file.Length = (std::int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        file.Hidden = data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN;
        file.Touched = std::max(FromFileTime(data.ftCreationTime), FromFileTime(data.ftLastWriteTime));
        files.push_back(std::move(file));
    } while (FindNextFileW(find, &data));
    const DWORD error = GetLastError();
    FindClose(find);
    if (error != ERROR_NO_MORE_FILES)
        throw FolderError(ErrorText(error));
    return files;
}

std::optional<std::int64_t> DownloadsFolder::LiveLength(const QString& path)
{
    // The directory entry of a file that a browser is writing may lag behind; the open file knows.
    const HANDLE file =
        CreateFileW(Native(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_NO_BUFFERING, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    LARGE_INTEGER size{};
    const bool known = GetFileSizeEx(file, &size);
    CloseHandle(file);
    return known ? std::optional<std::int64_t>(size.QuadPart) : std::nullopt;
}

void DownloadsFolder::Reveal(const QString& path, std::function<void(const QString& message)> failed)
{
    const std::wstring parameters = L"/select,\"" + Native(path) + L"\"";
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof execute;
    execute.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    execute.lpFile = L"explorer.exe";
    execute.lpParameters = parameters.c_str();
    execute.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&execute) && failed)
        failed(QString::fromStdString(ErrorText(GetLastError())));
}

std::unique_ptr<FolderWatcher> FolderWatcher::Create(const QString& folder)
{
    return std::make_unique<DirectoryWatcher>(folder);
}

} // namespace VorleQuib
