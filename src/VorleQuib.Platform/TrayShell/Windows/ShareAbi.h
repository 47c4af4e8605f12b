#pragma once

#include "VorleQuib.Platform/WinRT/Async.h"
#include "VorleQuib.Platform/WinRT/Windows/HString.h"
#include "VorleQuib.Platform/WinRT/Windows/Storage.h"

/// The system's share sheet and storage items as their binary interface gives them: only what the tray calls.
namespace VorleQuib::WinRT::Share {

/// The classic interface through which a desktop window reaches its data-transfer manager.
struct DataTransferManagerInterop : Unknown {
    static constexpr Guid Iid = MakeGuid("3a3dcd6c-3eab-43dc-bcde-45671ce800c8");
    virtual Hresult GetForWindow(void* window, const Guid& iid, void** manager) = 0;
    virtual Hresult ShowShareUIForWindow(void* window) = 0;

protected:
    ~DataTransferManagerInterop() = default;
};

struct DataPackagePropertySet : Inspectable {
    static constexpr Guid Iid = MakeGuid("cd1c93eb-4c4c-443a-a8d3-f5c241e91689");
    virtual Hresult get_Title(HStringHandle* title) = 0;
    virtual Hresult put_Title(HStringHandle title) = 0;

protected:
    ~DataPackagePropertySet() = default;
};

/// The operations of a data package: Copy is 1.
enum class DataPackageOperation : std::uint32_t { None = 0, Copy = 1, Move = 2, Link = 4 };

struct DataPackage : Inspectable {
    static constexpr Guid Iid = MakeGuid("61ebf5c7-efea-4346-9554-981d7e198ffe");
    virtual Hresult GetView(Inspectable** view) = 0;
    virtual Hresult get_Properties(DataPackagePropertySet** properties) = 0;
    virtual Hresult get_RequestedOperation(DataPackageOperation* operation) = 0;
    virtual Hresult put_RequestedOperation(DataPackageOperation operation) = 0;
    virtual Hresult add_OperationCompleted(Unknown* handler, EventToken* token) = 0;
    virtual Hresult remove_OperationCompleted(EventToken token) = 0;
    virtual Hresult add_Destroyed(Unknown* handler, EventToken* token) = 0;
    virtual Hresult remove_Destroyed(EventToken token) = 0;
    virtual Hresult SetData(HStringHandle format, Inspectable* value) = 0;
    virtual Hresult SetDataProvider(HStringHandle format, Unknown* provider) = 0;
    virtual Hresult SetText(HStringHandle text) = 0;
    virtual Hresult SetUri(Inspectable* uri) = 0;
    virtual Hresult SetHtmlFormat(HStringHandle html) = 0;
    virtual Hresult get_ResourceMap(Inspectable** map) = 0;
    virtual Hresult SetRtf(HStringHandle rtf) = 0;
    virtual Hresult SetBitmap(Inspectable* bitmap) = 0;
    /// IIterable<IStorageItem>
    virtual Hresult SetStorageItemsReadOnly(Inspectable* items) = 0;
    virtual Hresult SetStorageItems(Inspectable* items, std::uint8_t readOnly) = 0;

protected:
    ~DataPackage() = default;
};

struct DataRequestDeferral : Inspectable {
    static constexpr Guid Iid = MakeGuid("6dc4b89f-0386-4263-87c1-ed7dce30890e");
    virtual Hresult Complete() = 0;

protected:
    ~DataRequestDeferral() = default;
};

struct DataRequest : Inspectable {
    static constexpr Guid Iid = MakeGuid("4341ae3b-fc12-4e53-8c02-ac714c415a27");
    virtual Hresult get_Data(DataPackage** package) = 0;
    virtual Hresult put_Data(DataPackage* package) = 0;
    /// In 100 ns ticks.
    virtual Hresult get_Deadline(std::int64_t* deadline) = 0;
    virtual Hresult FailWithDisplayText(HStringHandle text) = 0;
    virtual Hresult GetDeferral(DataRequestDeferral** deferral) = 0;

protected:
    ~DataRequest() = default;
};

struct DataRequestedEventArgs : Inspectable {
    static constexpr Guid Iid = MakeGuid("cb8ba807-6ac5-43c9-8ac5-9ba232163182");
    static QByteArray Signature();
    virtual Hresult get_Request(DataRequest** request) = 0;

protected:
    ~DataRequestedEventArgs() = default;
};

struct DataTransferManager : Inspectable {
    static constexpr Guid Iid = MakeGuid("a5caee9b-8708-49d1-8d36-67d25a8da00c");
    static QByteArray Signature();
    /// TypedEventHandler<DataTransferManager, DataRequestedEventArgs>
    static const Guid& DataRequestedHandlerIid();
    virtual Hresult add_DataRequested(Unknown* handler, EventToken* token) = 0;
    virtual Hresult remove_DataRequested(EventToken token) = 0;

protected:
    ~DataTransferManager() = default;
};

/// What files and folders travel as; the package only passes them on.
struct StorageItem : Inspectable {
    static constexpr Guid Iid = MakeGuid("4207a996-ca2f-42f7-bde8-8b10457a7f30");
    /// IIterable<IStorageItem> and IIterator<IStorageItem>.
    static const Guid& IterableIid();
    static const Guid& IteratorIid();

protected:
    ~StorageItem() = default;
};

/// The class whose factory answers for DataTransferManagerInterop.
inline constexpr const char16_t* DataTransferManagerClass =
    u"Windows.ApplicationModel.DataTransfer.DataTransferManager";

} // namespace VorleQuib::WinRT::Share
