// The power-setting notification of the current monitor brightness, delivered to a callback on a system thread.
// The functions live in powrprof.dll and are bound late.

#include "VorleQuib.Platform/Brightness/BrightnessMonitor.h"

#include <windows.h>

#include <mutex>

namespace VorleQuib {
namespace {

constexpr ULONG CallbackRecipient = 2;
constexpr ULONG PowerSettingChange = 0x8013;
constexpr GUID BrightnessGuid{0x8FFEE2C6, 0x2D01, 0x46BE, {0xAD, 0xB9, 0x39, 0x8A, 0xDD, 0xC5, 0xB4, 0xFF}};

using Callback = ULONG(CALLBACK*)(PVOID context, ULONG type, PVOID setting);
struct SubscribeParameters {
    Callback Function;
    PVOID Context;
};
using Register = DWORD(WINAPI*)(LPCGUID setting, DWORD flags, HANDLE recipient, PVOID* registration);
using Unregister = DWORD(WINAPI*)(PVOID registration);

struct Functions {
    Register RegisterNotification = nullptr;
    Unregister UnregisterNotification = nullptr;
};

Functions Bind()
{
    const HMODULE library = LoadLibraryW(L"powrprof.dll");
    if (!library)
        return {};
    return {reinterpret_cast<Register>(
                reinterpret_cast<void*>(GetProcAddress(library, "PowerSettingRegisterNotification"))),
            reinterpret_cast<Unregister>(
                reinterpret_cast<void*>(GetProcAddress(library, "PowerSettingUnregisterNotification")))};
}

class WindowsBrightnessMonitor final : public BrightnessMonitor {
public:
    WindowsBrightnessMonitor(Handler handler, Functions functions, PVOID registration)
        : handler_(std::move(handler)), functions_(functions), registration_(registration)
    {
    }

    ~WindowsBrightnessMonitor() override
    {
        {
            const std::lock_guard guard(lock_);
            stopped_ = true;
        }
        if (registration_)
            functions_.UnregisterNotification(registration_);
    }

    static ULONG CALLBACK OnNotification(PVOID context, ULONG type, PVOID setting)
    {
        if (type != PowerSettingChange || !setting || !context)
            return 0;
        const auto* header = static_cast<const POWERBROADCAST_SETTING*>(setting);
        const std::size_t size = offsetof(POWERBROADCAST_SETTING, Data) + header->DataLength;
        const auto percent = BrightnessSetting::Parse(std::span(static_cast<const std::byte*>(setting), size));
        if (percent)
            static_cast<WindowsBrightnessMonitor*>(context)->Report(*percent);
        return 0;
    }

    void Attach(PVOID registration) { registration_ = registration; }

private:
    void Report(std::uint32_t percent)
    {
        const std::lock_guard guard(lock_);
        if (!stopped_ && handler_)
            handler_(percent);
    }

    Handler handler_;
    Functions functions_;
    PVOID registration_;
    std::mutex lock_;
    bool stopped_ = false;
};

} // namespace

std::unique_ptr<BrightnessMonitor> BrightnessMonitor::Start(Handler handler, QString& failure,
                                                            const std::optional<QString>&)
{
    const Functions functions = Bind();
    if (!functions.RegisterNotification || !functions.UnregisterNotification) {
        failure = QString::number(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    auto monitor = std::make_unique<WindowsBrightnessMonitor>(std::move(handler), functions, nullptr);
    SubscribeParameters parameters{&WindowsBrightnessMonitor::OnNotification, monitor.get()};
    PVOID registration = nullptr;
    const DWORD result =
        functions.RegisterNotification(&BrightnessGuid, CallbackRecipient, &parameters, &registration);
    if (result != ERROR_SUCCESS) {
        failure = QString::number(result);
        return nullptr;
    }
    monitor->Attach(registration);
    return monitor;
}

} // namespace VorleQuib
