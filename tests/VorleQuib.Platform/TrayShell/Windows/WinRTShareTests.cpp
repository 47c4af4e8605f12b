/*
 * Drives ShowShareSheet against in-memory COM doubles and checks what reaches the receiving side.
 * Sheet bundles a fake interop with file and folder statics into a ShareRuntime, and the interop
 * hands out a FakeManager that keeps the DataRequested handler. A test calls Show first and then
 * Ask, which raises that handler on another thread with a FakeRequest and waits until the
 * request's deferral is completed. The outcome is then read from the request's FakePackage or its
 * Failure text. Interface methods that play no part in this answer Results::Fail.
 */
#include "VorleQuib.Platform/TrayShell/TrayShell.h"
#include "VorleQuib.Platform/TrayShell/Windows/WinRTShare.h"
#include "VorleQuib.Platform/WinRT/Collections.h"
#include "VorleQuib.Platform/WinRT/Delegate.h"
#include "VorleQuib.Platform/WinRT/Doubles.h"
#include "support/Support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace VorleQuib;
using namespace VorleQuib::WinRT;
using namespace VorleQuib::WinRT::Share;
using WinRT::Doubles::FakeOperation;
using WinRT::Doubles::Object;

namespace {

class FakeProperties final : public Object<DataPackagePropertySet> {
public:
    // A null HSTRING is the Windows Runtime's empty string, so this getter reports an empty title
    // whatever was put. The tests read the Title field through FakePackage::Title instead.
    Hresult get_Title(HStringHandle* title) override { return *title = nullptr, Results::Ok; }
    Hresult put_Title(HStringHandle title) override
    {
        return Title = HString::View(title).toString(), Results::Ok;
    }

    QString Title;
};

/// A file or folder as the storage classes give it: it answers for its class and for IStorageItem.
class FakeItem final : public Object<StorageFile, StorageFolder, StorageItem> {
public:
    explicit FakeItem(QString path) : Path(std::move(path)) {}
    Hresult CreateFileAsyncOverloadDefaultOptions(HStringHandle, AsyncOperation**) override
    {
        return Results::Fail;
    }
    Hresult CreateFileAsync(HStringHandle, std::int32_t, AsyncOperation**) override { return Results::Fail; }
    // FakeStorage fills this with the opened path and FakePackage::SetStorageItems reads it back,
    // so it identifies an item on both sides of the hand-over.
    QString Path;
};

class FakePackage final : public Object<DataPackage> {
public:
    FakePackage() : properties_(ComPtr<FakeProperties>::Adopt(new FakeProperties)) {}

    Hresult GetView(Inspectable**) override { return Results::Fail; }
    // Getters here hand out a counted reference: copying the smart pointer adds one and Detach
    // passes it to the caller, while the member keeps its own.
    Hresult get_Properties(DataPackagePropertySet** properties) override
    {
        *properties = ComPtr<FakeProperties>(properties_).Detach();
        return Results::Ok;
    }
    Hresult get_RequestedOperation(DataPackageOperation*) override { return Results::Fail; }
    Hresult put_RequestedOperation(DataPackageOperation) override { return Results::Fail; }
    Hresult add_OperationCompleted(Unknown*, EventToken*) override { return Results::Fail; }
    Hresult remove_OperationCompleted(EventToken) override { return Results::Fail; }
    Hresult add_Destroyed(Unknown*, EventToken*) override { return Results::Fail; }
    Hresult remove_Destroyed(EventToken) override { return Results::Fail; }
    Hresult SetData(HStringHandle, Inspectable*) override { return Results::Fail; }
    Hresult SetDataProvider(HStringHandle, Unknown*) override { return Results::Fail; }
    Hresult SetText(HStringHandle text) override { return Text = HString::View(text).toString(), Results::Ok; }
    Hresult SetUri(Inspectable*) override { return Results::Fail; }
    Hresult SetHtmlFormat(HStringHandle) override { return Results::Fail; }
    Hresult get_ResourceMap(Inspectable**) override { return Results::Fail; }
    Hresult SetRtf(HStringHandle) override { return Results::Fail; }
    Hresult SetBitmap(Inspectable*) override { return Results::Fail; }
    Hresult SetStorageItemsReadOnly(Inspectable*) override { return Results::Fail; }
    Hresult SetStorageItems(Inspectable* items, std::uint8_t readOnly) override
    {
        ReadOnly = readOnly;
        // Read it as the receiving program would: First, then the iterator to its end.
        ComPtr<Iterable<StorageItem*>> iterable;
        // ReadOnly is recorded by now, but a collection that does not answer for this interface
        // leaves Items empty.
        if (!Succeeded(items->QueryInterface(StorageItem::IterableIid(), iterable.PutVoid())))
            return Results::NoInterface;
        ComPtr<Iterator<StorageItem*>> walk;
        iterable->First(walk.Put());
        std::uint8_t has = 0;
        // HasCurrent and MoveNext both write `has`, so an empty collection skips the body and the
        // walk ends once MoveNext passes the last item.
        for (walk->get_HasCurrent(&has); has; walk->MoveNext(&has)) {
            ComPtr<StorageItem> item;
            walk->get_Current(item.Put());
            // The downcast holds only because the items handed in were made by FakeStorage, which
            // creates nothing but FakeItem.
            Items << static_cast<FakeItem*>(item.Get())->Path;
        }
        return Results::Ok;
    }

    QString Title() const { return properties_->Title; }

    // Empty until SetText is called, which keeps "no text was set" apart from an empty text.
    std::optional<QString> Text;
    QStringList Items;
    // Stays -1 until SetStorageItems is called, a value the unsigned flag cannot bring.
    int ReadOnly = -1;

private:
    ComPtr<FakeProperties> properties_;
};

class FakeDeferral final : public Object<DataRequestDeferral> {
public:
    Hresult Complete() override { return ++Completed, Results::Ok; }
    // A count rather than a flag, so that Ask can tell a single completion from a repeated one. It
    // is atomic because Complete may run on a different thread from the one that polls it.
    std::atomic<int> Completed = 0;
};

class FakeRequest final : public Object<DataRequest> {
public:
    Hresult get_Data(DataPackage** package) override
    {
        *package = ComPtr<FakePackage>(Package).Detach();
        return Results::Ok;
    }
    Hresult put_Data(DataPackage*) override { return Results::Fail; }
    Hresult get_Deadline(std::int64_t*) override { return Results::Fail; }
    Hresult FailWithDisplayText(HStringHandle text) override
    {
        return Failure = HString::View(text).toString(), Results::Ok;
    }
    // Hands out the same deferral with one more reference. FakeManager::Raise looks at that count
    // to see whether the handler called this.
    Hresult GetDeferral(DataRequestDeferral** deferral) override
    {
        *deferral = ComPtr<FakeDeferral>(Deferral).Detach();
        return Results::Ok;
    }

    ComPtr<FakePackage> Package = ComPtr<FakePackage>::Adopt(new FakePackage);
    ComPtr<FakeDeferral> Deferral = ComPtr<FakeDeferral>::Adopt(new FakeDeferral);
    // Has a value only after FailWithDisplayText, so a request that was served leaves it empty.
    std::optional<QString> Failure;
};

class FakeArgs final : public Object<DataRequestedEventArgs> {
public:
    explicit FakeArgs(ComPtr<FakeRequest> request) : request_(std::move(request)) {}
    Hresult get_Request(DataRequest** request) override
    {
        *request = ComPtr<FakeRequest>(request_).Detach();
        return Results::Ok;
    }

private:
    ComPtr<FakeRequest> request_;
};

class FakeManager final : public Object<DataTransferManager> {
public:
    // Holds one handler at a time: a second registration drops the first, and both get the same
    // token.
    Hresult add_DataRequested(Unknown* handler, EventToken* token) override
    {
        const std::scoped_lock lock(lock_);
        handler_ = ComPtr<Unknown>::Share(handler);
        token->Value = 7;
        return Results::Ok;
    }
    Hresult remove_DataRequested(EventToken token) override
    {
        const std::scoped_lock lock(lock_);
        // Any other token leaves the handler in place, so HasHandler also shows whether the token
        // from add_DataRequested came back.
        if (token.Value == 7)
            handler_.Reset();
        return Results::Ok;
    }

    bool HasHandler() const
    {
        const std::scoped_lock lock(lock_);
        return bool(handler_);
    }

    /// Raises the event on a thread of its own, as the sheet does, and tells whether the handler had taken the
    /// deferral when it returned.
    bool Raise(const ComPtr<FakeRequest>& request)
    {
        // The handler is copied under the lock but invoked outside it. A handler that unregisters
        // itself calls remove_DataRequested, which takes the same non-recursive mutex and would
        // otherwise deadlock; the copy also keeps the handler alive through that removal.
        ComPtr<Unknown> handler;
        {
            const std::scoped_lock lock(lock_);
            handler = handler_;
        }
        if (!handler)
            return false;
        auto args = ComPtr<FakeArgs>::Adopt(new FakeArgs(request));
        bool deferred = false;
        std::thread([&] {
            static_cast<EventCallback*>(handler.Get())->Invoke(this, args.Get());
            // One reference is the request's own, so a count of 2 or more means that the handler
            // holds the deferral. The join makes this write visible to the caller, which is why a
            // plain bool is enough.
            deferred = request->Deferral->References > 1;
        }).join();
        return deferred;
    }

private:
    mutable std::mutex lock_;
    ComPtr<Unknown> handler_;
};

/// A classic interface: IUnknown only.
class FakeInterop final : public Delegate<DataTransferManagerInterop> {
public:
    FakeInterop() : Delegate(DataTransferManagerInterop::Iid) {}

    Hresult GetForWindow(void* window, const Guid& iid, void** manager) override
    {
        // Only the manager's own iid is answered. As the out parameter is a void*, the pointer is
        // cast to that interface before it is stored, because the caller will read it as exactly
        // that type.
        if (iid != DataTransferManager::Iid)
            return Results::NoInterface;
        Window = window;
        *manager = static_cast<DataTransferManager*>(ComPtr<FakeManager>(Manager).Detach());
        return Results::Ok;
    }
    Hresult ShowShareUIForWindow(void* window) override
    {
        ShownFor = window;
        return Shown;
    }

    ComPtr<FakeManager> Manager = ComPtr<FakeManager>::Adopt(new FakeManager);
    void* Window = nullptr;
    void* ShownFor = nullptr;
    // What ShowShareUIForWindow returns; a test sets it to a failure to play a sheet that cannot
    // open.
    Hresult Shown = Results::Ok;

private:
    // A private destructor stops outside code from deleting the object directly; it ends through
    // its reference count.
    ~FakeInterop() override = default;
};

/// Hands out files or folders, completing on threads of their own.
template <class Statics>
class FakeStorage final : public Object<Statics> {
public:
    Hresult GetFromPathAsync(HStringHandle path, AsyncOperation** operation) override
    {
        // Paths are brought back to forward slashes so that they compare equal to those
        // QTemporaryDir::filePath gave the test.
        QString opened = QDir::fromNativeSeparators(HString::View(path).toString());
        // The suffix shows which statics opened the path: "x/folder" asked of the folder statics
        // is recorded as "x/folder (folder)".
        if constexpr (std::is_same_v<Statics, StorageFolderStatics>)
            opened += " (folder)";
        auto item = ComPtr<FakeItem>::Adopt(new FakeItem(opened));
        auto* call = new FakeOperation<StorageFile*>(Guid());
        call->CompleteElsewhere(item.Get());
        // CompleteElsewhere is given a bare pointer, so the item is kept here for as long as the
        // statics live.
        items_.push_back(item);
        *operation = call;
        return Results::Ok;
    }

private:
    std::vector<ComPtr<FakeItem>> items_;
};

using FakeFiles = FakeStorage<StorageFileStatics>;
using FakeFolders = FakeStorage<StorageFolderStatics>;

// One share sheet and the doubles behind it. It must outlive the sharing, because the failure
// callback passed in Show captures `this`.
struct Sheet {
    ComPtr<FakeInterop> Interop = ComPtr<FakeInterop>::Adopt(new FakeInterop);
    ComPtr<FakeFiles> Files = ComPtr<FakeFiles>::Adopt(new FakeFiles);
    ComPtr<FakeFolders> Folders = ComPtr<FakeFolders>::Adopt(new FakeFolders);
    QStringList Failures;

    void Show(ShareContent content)
    {
        ShareRuntime runtime{.Interop = ComPtr<DataTransferManagerInterop>::Share(Interop.Get()),
                             .Files = ComPtr<StorageFileStatics>::Share(Files.Get()),
                             .Folders = ComPtr<StorageFolderStatics>::Share(Folders.Get())};
        // The window handle is an arbitrary mark: the doubles store it for comparison and do not
        // look behind it.
        ShowShareSheet(runtime, reinterpret_cast<void*>(0x1234), std::move(content),
                       [this](const QString& message) { Failures << message; });
    }

    /// The sheet asks for the data; true when the deferral came back completed.
    bool Ask(const ComPtr<FakeRequest>& request)
    {
        EXPECT_TRUE(Interop->Manager->Raise(request)) << "the deferral is taken before the handler returns";
        // The package is filled on the UI thread as the look-ups complete on other threads, which a loaded
        // machine may keep waiting for longer than a second.
        return WaitUntil([&] { return request->Deferral->Completed != 0; }) &&
               request->Deferral->Completed == 1;
    }
};

// Opening for writing creates the file, and QFile's destructor closes it. The path is returned so
// that a test can create and name a file in one expression.
QString Touch(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

} // namespace

// Four paths go in and three come out, since gone.txt was not created. The first name has quotes,
// spaces, a comma and "%20", so a path that was split or URL-decoded on the way would not match.
TEST(WinRTShare, HandsTheExistingFilesAndFoldersToTheSheetInOrderOnce)
{
    QTemporaryDir dir;
    const QString first = Touch(dir.filePath("a 'quoted' %20, file.txt"));
    const QString folder = dir.filePath("folder");
    QDir().mkpath(folder);
    const QString last = Touch(dir.filePath("b.txt"));

    Sheet sheet;
    sheet.Show(
        {.Paths = {first, dir.filePath("gone.txt"), folder, last}, .Title = "3 items", .NothingText = "-"});
    EXPECT_EQ(sheet.Interop->Window, reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(sheet.Interop->ShownFor, reinterpret_cast<void*>(0x1234));

    const auto request = ComPtr<FakeRequest>::Adopt(new FakeRequest);
    ASSERT_TRUE(sheet.Ask(request));
    EXPECT_EQ(request->Package->Title(), "3 items");
    // The order must be that of the paths although each look-up completes on its own thread, and
    // the suffix proves that the folder went through the folder statics.
    EXPECT_EQ(request->Package->Items, (QStringList{first, folder + " (folder)", last}));
    EXPECT_EQ(request->Package->ReadOnly, 1);
    EXPECT_FALSE(request->Failure);
    EXPECT_TRUE(sheet.Failures.isEmpty());
    // One-shot: the handler is gone once the sheet asked.
    EXPECT_FALSE(sheet.Interop->Manager->HasHandler());
}

// Both cases need a completed deferral, since Ask is true only then. In the second one the sole
// path does not exist and there is no text, so NothingText becomes the request's failure text.
TEST(WinRTShare, SharesTextOrFailsTheRequestWhenNoFileIsLeft)
{
    {
        Sheet sheet;
        sheet.Show({.Text = QStringLiteral("dropped words"), .Title = "Shared", .NothingText = "-"});
        const auto request = ComPtr<FakeRequest>::Adopt(new FakeRequest);
        ASSERT_TRUE(sheet.Ask(request));
        EXPECT_EQ(request->Package->Text, "dropped words");
        EXPECT_EQ(request->Package->Title(), "Shared");
        EXPECT_TRUE(request->Package->Items.isEmpty());
    }
    {
        Sheet sheet;
        sheet.Show({.Paths = {"/nowhere/a.txt"}, .Title = "a.txt", .NothingText = "Nothing to share"});
        const auto request = ComPtr<FakeRequest>::Adopt(new FakeRequest);
        ASSERT_TRUE(sheet.Ask(request));
        EXPECT_EQ(request->Failure, "Nothing to share");
        EXPECT_TRUE(request->Package->Items.isEmpty());
    }
}

TEST(WinRTShare, ReportsASheetThatCannotOpenAndLeavesNoHandler)
{
    // The error leaves through the call itself, not through the failure callback, which is empty
    // here.
    EXPECT_THROW(ShowShareSheet({.Error = Results::ClassNotRegistered}, nullptr, {}, {}), ShellError);

    Sheet sheet;
    sheet.Interop->Shown = Results::Fail;
    EXPECT_THROW(sheet.Show({.Text = QStringLiteral("x")}), ShellError);
    EXPECT_FALSE(sheet.Interop->Manager->HasHandler());

    // A second opening before the sheet asked replaces the first one's handler.
    Sheet again;
    again.Show({.Text = QStringLiteral("one")});
    again.Show({.Text = QStringLiteral("two")});
    const auto request = ComPtr<FakeRequest>::Adopt(new FakeRequest);
    ASSERT_TRUE(again.Ask(request));
    EXPECT_EQ(request->Package->Text, "two");
}
