// Low-level keyboard and mouse hooks, installed by the UI thread, whose procedures run on it between its
// messages. Keys are taken out of the system's input stream, so the program in front keeps the focus but never
// sees them.

#include "VorleQuib.Platform/KeyboardCapture/KeyboardHooks.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/KeyboardCapture/KeyRules.h"

#include <windows.h>

namespace VorleQuib {
namespace {

constexpr int KeyboardHookType = 13;
constexpr int MouseHookType = 14;
constexpr DWORD InjectedFlag = 0x10;
constexpr DWORD UpFlag = 0x80;
constexpr int TokenElevationClass = 20;
constexpr DWORD ImagePathLength = 520;

HHOOK keyboardHook = nullptr;
HHOOK mouseHook = nullptr;

bool IsDown(int key)
{
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

QString Translate(const KBDLLHOOKSTRUCT& event, bool control, bool alt)
{
    // Shortcuts carry no text.
    if (control && !alt)
        return {};
    BYTE state[256] = {};
    if (IsDown(VK_SHIFT))
        state[VK_LSHIFT] = state[VK_SHIFT] = 0x80;
    if (control && alt)
        state[VK_LCONTROL] = state[VK_CONTROL] = state[VK_RMENU] = state[VK_MENU] = 0x80;
    if (GetKeyState(VK_CAPITAL) & 1)
        state[VK_CAPITAL] = 1;
    // The layout of the program in front, which is the one the user types in.
    const HWND front = GetForegroundWindow();
    const HKL layout = GetKeyboardLayout(front ? GetWindowThreadProcessId(front, nullptr) : 0);
    wchar_t characters[8] = {};
    const int count = ToUnicodeEx(event.vkCode, event.scanCode, state, characters, 8, 0, layout);
    if (count <= 0)
        return {};
    return KeyRules::TypedText(QString::fromWCharArray(characters, count));
}

LRESULT CALLBACK KeyboardProcedure(int code, WPARAM message, LPARAM data)
{
    if (code < 0 || !CaptureEvents::IsOn())
        return CallNextHookEx(nullptr, code, message, data);
    CaptureEvents::KeyReached();
    const auto& event = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
    const bool alt = IsDown(VK_MENU);
    const bool control = IsDown(VK_CONTROL);
    const auto decision = KeyRules::Decide({.VirtualKey = std::int32_t(event.vkCode),
                                            .Injected = (event.flags & InjectedFlag) != 0,
                                            .Released = (event.flags & UpFlag) != 0,
                                            .AltDown = alt,
                                            .ControlDown = control});
    switch (decision) {
    case KeyRules::KeyDecision::PassOn: return CallNextHookEx(nullptr, code, message, data);
    case KeyRules::KeyDecision::EndAndPassOn:
        // The system still switches windows or opens the Start menu.
        CaptureEvents::EndByItself();
        return CallNextHookEx(nullptr, code, message, data);
    case KeyRules::KeyDecision::Swallow: return 1;
    case KeyRules::KeyDecision::Deliver: break;
    }
    try {
        CaptureEvents::Deliver({.VirtualKey = std::int32_t(event.vkCode),
                                .Text = Translate(event, control, alt),
                                .Control = control && !alt,
                                .Shift = IsDown(VK_SHIFT)});
    } catch (const std::exception& error) {
        Log::Info("keyboard capture: key failed: {0}", TypeName(typeid(error)));
    } catch (...) {
        // Nothing may leave into the system's hook chain or the event loop.
        Log::Info("keyboard capture: key failed: unknown error");
    }
    return 1;
}

LRESULT CALLBACK MouseProcedure(int code, WPARAM message, LPARAM data)
{
    if (code >= 0 && mouseHook &&
        (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN)) {
        const auto& event = *reinterpret_cast<const MSLLHOOKSTRUCT*>(data);
        CaptureEvents::Pressed(QPoint(event.pt.x, event.pt.y));
    }
    return CallNextHookEx(nullptr, code, message, data);
}

QString ElevationOf(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return QStringLiteral("denied (%1)").arg(GetLastError());
    DWORD elevated = 0;
    DWORD length = 0;
    const bool read = GetTokenInformation(token, TOKEN_INFORMATION_CLASS(TokenElevationClass), &elevated,
                                          sizeof elevated, &length);
    CloseHandle(token);
    if (!read)
        return "?";
    return elevated ? "yes" : "no";
}

DWORD ForegroundProcess()
{
    DWORD id = 0;
    if (const HWND front = GetForegroundWindow())
        GetWindowThreadProcessId(front, &id);
    return id;
}

} // namespace

namespace KeyboardHooks {

std::optional<QString> Install()
{
    const HMODULE module = GetModuleHandleW(nullptr);
    keyboardHook = SetWindowsHookExW(KeyboardHookType, &KeyboardProcedure, module, 0);
    if (!keyboardHook)
        return QString::number(GetLastError());
    // Without it, capture ends only by key or by the owner.
    mouseHook = SetWindowsHookExW(MouseHookType, &MouseProcedure, module, 0);
    return std::nullopt;
}

void Remove()
{
    if (keyboardHook)
        UnhookWindowsHookEx(std::exchange(keyboardHook, nullptr));
    if (mouseHook)
        UnhookWindowsHookEx(std::exchange(mouseHook, nullptr));
}

QString DescribeForeground()
{
    const DWORD id = ForegroundProcess();
    if (id == 0)
        return "none";
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process)
        return QStringLiteral("pid %1, not readable (%2: protected?)").arg(id).arg(GetLastError());
    wchar_t path[ImagePathLength] = {};
    DWORD length = ImagePathLength;
    QString name = "?";
    if (QueryFullProcessImageNameW(process, 0, path, &length)) {
        const QString full = QString::fromWCharArray(path, int(length));
        name = full.mid(full.lastIndexOf('\\') + 1);
    }
    const QString text = QStringLiteral("%1 pid %2, elevated: %3").arg(name).arg(id).arg(ElevationOf(process));
    CloseHandle(process);
    return text;
}

QString OwnElevation()
{
    return ElevationOf(GetCurrentProcess());
}

bool BlockedByElevation()
{
    if (OwnElevation() == "yes")
        return false;
    const DWORD id = ForegroundProcess();
    if (id == 0)
        return false;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process)
        return false;
    const QString elevation = ElevationOf(process);
    CloseHandle(process);
    return elevation == "yes" || elevation.startsWith("denied");
}

} // namespace KeyboardHooks
} // namespace VorleQuib
