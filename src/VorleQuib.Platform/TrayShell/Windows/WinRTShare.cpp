#include "VorleQuib.Platform/TrayShell/Windows/WinRTShare.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Platform/TrayShell/TrayShell.h"
#include "VorleQuib.Platform/WinRT/Collections.h"
#include "VorleQuib.Platform/WinRT/Delegate.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <atomic>
#include <memory>
#include <vector>

namespace VorleQuib::WinRT::Share {
namespace {

/// Completes the sheet's deferral when the last copy goes, so that every way out of a request completes it.
class Deferral {
public:
    explicit Deferral(ComPtr<DataRequestDeferral> deferral) : deferral_(std::move(deferral)) {}
    Deferral(const Deferral&) = delete;
    Deferral& operator=(const Deferral&) = delete;
    ~Deferral()
    {
        if (deferral_)
            deferral_->Complete();
    }

private:
    ComPtr<DataRequestDeferral> deferral_;
};

class ShareSession;

/// The handler on the data-requested event. The sheet reads the package once the handler returns, unless it
/// took a deferral then: so the deferral is taken here, on the thread that raises the event, and the package is
/// filled on the UI thread.
class RequestedHandler final : public Delegate<EventCallback> {
public:
    RequestedHandler(ShareSession& session);

    Hresult Invoke(Unknown* sender, Unknown* args) override;

private:
    UiDispatcher ui_;
    QPointer<ShareSession> session_;
};

QString ResultMessage(const char* what, Hresult result)
{
    return QStringLiteral("%1 (%2)").arg(QLatin1String(what), FormatResult(result));
}

/// One opening of the sheet, from the subscription to the filled package.
class ShareSession final : public QObject {
public:
    ShareSession(const ShareRuntime& runtime, ComPtr<DataTransferManager> manager, ShareContent content,
                 std::function<void(const QString&)> failed)
        : runtime_(runtime), manager_(std::move(manager)), content_(std::move(content)),
          failed_(std::move(failed))
    {
    }

    ~ShareSession() override { Unsubscribe(); }

    Hresult Subscribe()
    {
        auto* handler = new RequestedHandler(*this);
        const Hresult result = manager_->add_DataRequested(handler, &token_);
        handler->Release();
        subscribed_ = Succeeded(result);
        return result;
    }

    void Fill(const ComPtr<DataRequest>& request, std::shared_ptr<Deferral> deferral)
    {
        Unsubscribe();
        request_ = request;
        deferral_ = std::move(deferral);
        const Hresult data = request_->get_Data(package_.Put());
        if (!Succeeded(data) || !package_)
            return Finish(ResultMessage("the share sheet gave no data package", data));
        ComPtr<DataPackagePropertySet> properties;
        const Hresult read = package_->get_Properties(properties.Put());
        if (!Succeeded(read) || !properties)
            return Finish(ResultMessage("the data package has no properties", read));
        properties->put_Title(HString(content_.Title).Get());
        if (content_.Text) {
            const Hresult set = package_->SetText(HString(*content_.Text).Get());
            return Finish(Succeeded(set) ? QString() : ResultMessage("the text was refused", set));
        }
        NextItem();
    }

private:
    void Unsubscribe()
    {
        if (subscribed_)
            manager_->remove_DataRequested(token_);
        subscribed_ = false;
    }

    /// Turns the paths into storage items one after the other, keeping their order.
    void NextItem()
    {
        while (next_ < content_.Paths.size()) {
            const QString path = content_.Paths[next_++];
            const QFileInfo info(path);
            if (!info.exists())
                continue;
            const HString native(QDir::toNativeSeparators(info.absoluteFilePath()));
            ComPtr<AsyncOperation> operation;
            Hresult started = Results::ClassNotRegistered;
            if (info.isDir() && runtime_.Folders)
                started = runtime_.Folders->GetFromPathAsync(native.Get(), operation.Put());
            else if (!info.isDir() && runtime_.Files)
                started = runtime_.Files->GetFromPathAsync(native.Get(), operation.Put());
            if (!Succeeded(started) || !operation)
                continue;
            const auto skip = [this](Hresult) { NextItem(); };
            if (info.isDir())
                pending_ = Await<ComPtr<StorageFolder>>(
                    *this, operation, [this](ComPtr<StorageFolder> folder) { Keep(folder.As<StorageItem>()); },
                    skip);
            else
                pending_ = Await<ComPtr<StorageFile>>(
                    *this, operation, [this](ComPtr<StorageFile> file) { Keep(file.As<StorageItem>()); }, skip);
            return;
        }
        SetItems();
    }

    void Keep(ComPtr<StorageItem> item)
    {
        if (item)
            items_.push_back(std::move(item));
        NextItem();
    }

    void SetItems()
    {
        if (items_.empty()) {
            request_->FailWithDisplayText(HString(content_.NothingText).Get());
            return Finish({});
        }
        const auto list = MakeIterable<StorageItem*, ComPtr<StorageItem>>(
            StorageItem::IterableIid(), StorageItem::IteratorIid(), items_,
            [](const ComPtr<StorageItem>& item) { return ComPtr<StorageItem>(item).Detach(); });
        const Hresult set = package_->SetStorageItems(list.Get(), 1);
        Finish(Succeeded(set) ? QString() : ResultMessage("the files were refused", set));
    }

    void Finish(const QString& failure)
    {
        deferral_.reset();
        if (!failure.isEmpty() && failed_)
            failed_(failure);
        deleteLater();
    }

    ShareRuntime runtime_;
    ComPtr<DataTransferManager> manager_;
    ShareContent content_;
    std::function<void(const QString&)> failed_;
    EventToken token_;
    bool subscribed_ = false;
    ComPtr<DataRequest> request_;
    ComPtr<DataPackage> package_;
    std::shared_ptr<Deferral> deferral_;
    std::vector<ComPtr<StorageItem>> items_;
    qsizetype next_ = 0;
    PendingCall pending_;
};

RequestedHandler::RequestedHandler(ShareSession& session)
    : Delegate(DataTransferManager::DataRequestedHandlerIid()), ui_(session), session_(&session)
{
}

Hresult RequestedHandler::Invoke(Unknown*, Unknown* args)
{
    if (!args)
        return Results::Pointer;
    ComPtr<DataRequestedEventArgs> event;
    Hresult result = args->QueryInterface(DataRequestedEventArgs::Iid, event.PutVoid());
    if (!Succeeded(result))
        return result;
    ComPtr<DataRequest> request;
    result = event->get_Request(request.Put());
    if (!Succeeded(result) || !request)
        return Succeeded(result) ? Results::Pointer : result;
    ComPtr<DataRequestDeferral> taken;
    result = request->GetDeferral(taken.Put());
    if (!Succeeded(result))
        return result;
    auto deferral = std::make_shared<Deferral>(std::move(taken));
    // Dropped, with the deferral completed, when the session is gone by then.
    ui_.Post([session = session_, request, deferral]() mutable {
        if (session)
            session->Fill(request, std::move(deferral));
    });
    return Results::Ok;
}

QPointer<ShareSession>& CurrentSession()
{
    static QPointer<ShareSession> session;
    return session;
}

} // namespace

void ShowShareSheet(const ShareRuntime& runtime, void* window, ShareContent content,
                    std::function<void(const QString& message)> failed)
{
    if (!runtime.Interop)
        throw ShellError(ResultMessage("the share sheet is unavailable", runtime.Error));
    ComPtr<DataTransferManager> manager;
    Hresult result = runtime.Interop->GetForWindow(window, DataTransferManager::Iid, manager.PutVoid());
    if (!Succeeded(result) || !manager)
        throw ShellError(ResultMessage("the window has no data-transfer manager", result));
    // The sheet asks the latest handler only; one that it never asked is taken away.
    delete CurrentSession().data();
    auto* session = new ShareSession(runtime, manager, std::move(content), std::move(failed));
    result = session->Subscribe();
    if (!Succeeded(result)) {
        delete session;
        throw ShellError(ResultMessage("the data-requested event refused the handler", result));
    }
    CurrentSession() = session;
    result = runtime.Interop->ShowShareUIForWindow(window);
    if (!Succeeded(result)) {
        delete session;
        throw ShellError(ResultMessage("the share sheet did not open", result));
    }
}

} // namespace VorleQuib::WinRT::Share
