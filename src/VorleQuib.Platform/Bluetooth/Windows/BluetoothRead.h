#pragma once

#include "VorleQuib.Platform/Bluetooth/Windows/BluetoothProperties.h"
#include "VorleQuib.Platform/WinRT/Async.h"

#include <QMetaObject>

#include <functional>
#include <vector>

namespace VorleQuib::WinRT::Bluetooth {

/// A read that takes several calls in turn. It is a child of its owner, so that it goes, and cancels the call
/// in flight, with the owner. Its answer always comes on a later turn, and only once.
template <class T>
class Read : public QObject {
public:
    Read(QObject& owner, BluetoothDevices::Done<T> done, BluetoothDevices::Failed failed)
        : QObject(&owner), done_(std::move(done)), failed_(std::move(failed))
    {
    }
    ~Read() override { CloseAll(); }

    /// Waits for the call that `started` began, then hands its result to `next`.
    template <class Result>
    void Then(Hresult started, ComPtr<AsyncOperation> operation, const char* what,
              std::function<void(Result)> next)
    {
        if (!Succeeded(started) || !operation)
            return Fail(what, Succeeded(started) ? Results::Pointer : started);
        pending_ =
            Await<Result>(*this, operation, std::move(next), [this, what](Hresult code) { Fail(what, code); });
    }

    /// The same, with the failure handed to `failed` instead of ending the read.
    template <class Result>
    void Then(Hresult started, ComPtr<AsyncOperation> operation, std::function<void(Result)> next,
              std::function<void(Hresult)> failed)
    {
        if (!Succeeded(started) || !operation)
            return failed(Succeeded(started) ? Results::Pointer : started);
        pending_ = Await<Result>(*this, operation, std::move(next), std::move(failed));
    }

    /// Closed when the read ends: devices and services hold the system's connection while they are open.
    void CloseLater(const ComPtr<Inspectable>& object)
    {
        if (auto closable = object.As<Closable>())
            open_.push_back(std::move(closable));
    }

    void Finish(std::optional<T> value)
    {
        End([done = std::move(done_), value] {
            if (done)
                done(value);
        });
    }

    void Fail(const char* what, Hresult code)
    {
        End([failed = std::move(failed_), message = FailureText(what, code)] {
            if (failed)
                failed(message);
        });
    }

private:
    void End(std::function<void()> answer)
    {
        if (ended_)
            return;
        ended_ = true;
        CloseAll();
        QMetaObject::invokeMethod(
            this,
            [this, answer = std::move(answer)] {
                deleteLater();
                answer();
            },
            Qt::QueuedConnection);
    }

    void CloseAll()
    {
        for (const auto& object : open_)
            object->Close();
        open_.clear();
    }

    BluetoothDevices::Done<T> done_;
    BluetoothDevices::Failed failed_;
    PendingCall pending_;
    std::vector<ComPtr<Closable>> open_;
    bool ended_ = false;
};

} // namespace VorleQuib::WinRT::Bluetooth
