/*
 * Finds, checks and takes screenshots on Windows with GDI, the desktop window manager and the
 * shell. ForegroundWindow gives a window handle as a number, which WindowTitle and WindowBounds
 * turn back into a handle, and the resulting rectangle can go to Grab. Snipping and recording are
 * started by sending the system's own keyboard shortcuts, so the program learns only whether the
 * keys were accepted, not whether a tool opened.
 */
#include "VorleQuib.Platform/Screenshots/ScreenshotSystem.h"

#include "VorleQuib.Core/Basics/Log.h"

#include <QDir>
#include <QStandardPaths>

#include <windows.h>

#include <dwmapi.h>
#include <shlobj.h>

#include <array>
#include <vector>

namespace VorleQuib {
namespace {

/// {B7BEDE81-DF94-4682-A7D8-57A52620B86F}
constexpr GUID ScreenshotsFolderId = {
    0xb7bede81, 0xdf94, 0x4682, {0xa7, 0xd8, 0x57, 0xa5, 0x26, 0x20, 0xb8, 0x6f}};
/// {33E28130-4E1E-4676-835A-98395C3BC3BB}
constexpr GUID PicturesFolderId = {
    0x33e28130, 0x4e1e, 0x4676, {0x83, 0x5a, 0x98, 0x39, 0x5c, 0x3b, 0xc3, 0xbb}};

// Makes the copy include layered windows, which a plain copy of the screen may leave out.
constexpr DWORD CaptureBlt = 0x40000000;

// Gives an empty string when the folder is not known, which the caller takes as the sign to fall
// back. The path buffer has to be freed whether or not the call succeeded; freeing null does
// nothing.
QString KnownFolder(const GUID& id)
{
    wchar_t* path = nullptr;
    const HRESULT found = SHGetKnownFolderPath(id, 0, nullptr, &path);
    QString folder = SUCCEEDED(found) && path ? QString::fromWCharArray(path) : QString();
    CoTaskMemFree(path);
    return QDir::fromNativeSeparators(folder);
}

/// The keys of the shortcut Windows+Shift+key, pressed and released in order.
void Chord(WORD key)
{
    // The virtual key code of a letter is its capital in ASCII, so callers pass 'S' or 'R'.
    const WORD keys[] = {VK_LWIN, VK_SHIFT, key};
    std::array<INPUT, 6> inputs{};
    // Presses fill the array from the front and releases from the back. The result is Windows,
    // Shift, key down, then key, Shift, Windows up, so no key stays held.
    for (int i = 0; i < 3; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[i];
        inputs[5 - i].type = INPUT_KEYBOARD;
        inputs[5 - i].ki.wVk = keys[i];
        inputs[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    // SendInput returns how many events it inserted; fewer than six means that input was blocked.
    if (SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) < inputs.size())
        Log::Info("screenshots: SendInput failed ({0})", std::uint32_t(GetLastError()));
}

} // namespace

QString ScreenshotSystem::Folder()
{
    const QString known = KnownFolder(ScreenshotsFolderId);
    if (!known.isEmpty())
        return known;
    QString pictures = KnownFolder(PicturesFolderId);
    if (pictures.isEmpty())
        pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QDir(pictures).filePath(QStringLiteral("Screenshots"));
}

bool ScreenshotSystem::IsComplete(const QString& path)
{
    // Sharing reading only: the open fails while another program still has the file open for writing.
    const HANDLE file = CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    // A file that was created but has no content yet is not complete.
    const bool filled = GetFileSizeEx(file, &size) && size.QuadPart > 0;
    CloseHandle(file);
    return filled;
}

std::optional<QImage> ScreenshotSystem::Grab(const CaptureRect& rect)
{
    if (rect.Width <= 0 || rect.Height <= 0)
        return std::nullopt;
    HDC screen = GetDC(nullptr);
    if (!screen)
        return std::nullopt;
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, rect.Width, rect.Height);
    // Null here means that the setup failed; the copy is then skipped, and the cleanup below frees
    // only what was created.
    HGDIOBJ previous = memory && bitmap ? SelectObject(memory, bitmap) : nullptr;
    std::optional<QImage> answer;
    if (previous &&
        BitBlt(memory, 0, 0, rect.Width, rect.Height, screen, rect.Left, rect.Top, SRCCOPY | CaptureBlt)) {
        // The bitmap must not be selected while its bits are read.
        SelectObject(memory, previous);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = rect.Width;
        // A negative height asks for the top row first, as QImage stores it; a positive one would
        // turn the picture upside down.
        info.bmiHeader.biHeight = -rect.Height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        QImage image(rect.Width, rect.Height, QImage::Format_RGB32);
        // The rows go straight into the image, since 32-bit rows need no padding in either format.
        // The call returns the number of rows copied, and fewer than asked for gives no image.
        if (GetDIBits(memory, bitmap, 0, UINT(rect.Height), image.bits(), &info, DIB_RGB_COLORS) == rect.Height)
            answer = std::move(image);
    }
    // Needed when the copy failed, because a bitmap cannot be deleted while it is selected. After
    // a successful copy it only repeats the earlier step.
    if (previous)
        SelectObject(memory, previous);
    if (bitmap)
        DeleteObject(bitmap);
    if (memory)
        DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return answer;
}

namespace {

bool OfThisProgram(HWND window)
{
    // Stays 0 if the window has gone, which matches no running program of ours.
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId();
}

bool IsShell(HWND window)
{
    if (window == GetShellWindow())
        return true;
    wchar_t name[64] = {};
    const int length = GetClassNameW(window, name, 64);
    const QString className = length > 0 ? QString::fromWCharArray(name, length) : QString();
    // The first two classes belong to the desktop, the others to the taskbars of the main and
    // further monitors.
    for (const char* shell : {"Progman", "WorkerW", "Shell_TrayWnd", "Shell_SecondaryTrayWnd"}) {
        if (className == QLatin1String(shell))
            return true;
    }
    return false;
}

} // namespace

std::uintptr_t ScreenshotSystem::ForegroundWindow()
{
    HWND window = GetForegroundWindow();
    // Where a click on the overlay made it the foreground window, the window in front is the topmost shown
    // window of another program.
    if (window && OfThisProgram(window)) {
        window = nullptr;
        // Walks from the top of the stacking order down. Hidden, minimised, tool and owned windows
        // are passed over, so a dialog or floating palette is not taken for the main window.
        for (HWND next = GetTopWindow(nullptr); next; next = GetWindow(next, GW_HWNDNEXT)) {
            if (!IsWindowVisible(next) || IsIconic(next) || OfThisProgram(next) ||
                (GetWindowLongPtrW(next, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) || GetWindow(next, GW_OWNER))
                continue;
            window = next;
            break;
        }
    }
    if (!window || IsShell(window))
        return 0;
    return reinterpret_cast<std::uintptr_t>(window);
}

std::optional<QString> ScreenshotSystem::WindowTitle(std::uintptr_t window)
{
    if (window == 0)
        return std::nullopt;
    // The buffer includes the closing zero, so longer titles are cut to 255 characters.
    wchar_t title[256] = {};
    const int length = GetWindowTextW(reinterpret_cast<HWND>(window), title, 256);
    if (length <= 0)
        return std::nullopt;
    return QString::fromWCharArray(title, length);
}

std::optional<CaptureRect> ScreenshotSystem::WindowBounds(std::uintptr_t window)
{
    if (window == 0)
        return std::nullopt;
    RECT frame{};
    // These bounds leave out the invisible resize borders that GetWindowRect would include, so the
    // picture has no strip of background round the window.
    if (DwmGetWindowAttribute(reinterpret_cast<HWND>(window), DWMWA_EXTENDED_FRAME_BOUNDS, &frame,
                              sizeof frame) != S_OK)
        return std::nullopt;
    if (frame.right - frame.left <= 0 || frame.bottom - frame.top <= 0)
        return std::nullopt;
    return CaptureRect{frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
}

void ScreenshotSystem::StartRegionTool(const QString&)
{
    // The snipping tool saves into the Screenshots folder by itself.
    Chord('S');
}

void ScreenshotSystem::StartRecordingTool()
{
    Chord('R');
}

} // namespace VorleQuib
