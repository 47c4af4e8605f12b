#include "VorleQuib.Platform/SingleInstance/SingleInstance.h"

#include "VorleQuib.Core/Basics/Log.h"

#include <windows.h>

namespace VorleQuib {
namespace {

class NamedMutex final : public SingleInstance {
public:
    NamedMutex()
    {
        handle_ = ::CreateMutexW(nullptr, TRUE, L"Local\\VorleQuib.SingleInstance");
        const DWORD error = ::GetLastError();
        // Access is denied to a mutex that a copy with other rights made: that copy runs. Any other failure
        // means the claim cannot be made at all, and this copy runs unguarded rather than leave as though
        // another ran.
        if (!handle_ && error != ERROR_ACCESS_DENIED) {
            Log::Info("single instance: the mutex cannot be made (error {0}); running without it",
                      QString::number(error));
            first_ = true;
            return;
        }
        // The creator asked for ownership; an existing mutex was opened without it.
        first_ = handle_ && error != ERROR_ALREADY_EXISTS;
    }

    ~NamedMutex() override
    {
        if (handle_)
            ::CloseHandle(handle_);
    }

    bool IsFirst() const override { return first_; }

    bool WaitForPrevious(Seconds patience) override
    {
        if (first_ || !handle_)
            return first_;
        const auto milliseconds = DWORD(std::max(0.0, patience.count() * 1000));
        const DWORD result = ::WaitForSingleObject(handle_, milliseconds);
        // An abandoned mutex is owned now, as the one that was let go.
        first_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
        return first_;
    }

    void Release() override
    {
        if (first_ && handle_)
            ::ReleaseMutex(handle_);
        first_ = false;
    }

private:
    HANDLE handle_ = nullptr;
    bool first_ = false;
};

} // namespace

std::unique_ptr<SingleInstance> SingleInstance::Claim()
{
    return std::make_unique<NamedMutex>();
}

} // namespace VorleQuib
