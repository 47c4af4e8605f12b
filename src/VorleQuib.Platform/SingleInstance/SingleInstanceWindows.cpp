#include "VorleQuib.Platform/SingleInstance/SingleInstance.h"

#include <windows.h>

namespace VorleQuib {
namespace {

class NamedMutex final : public SingleInstance {
public:
    NamedMutex()
    {
        handle_ = ::CreateMutexW(nullptr, TRUE, L"Local\\VorleQuib.SingleInstance");
        // The creator asked for ownership; an existing mutex was opened without it.
        first_ = handle_ && ::GetLastError() != ERROR_ALREADY_EXISTS;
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
