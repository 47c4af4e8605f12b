#pragma once

#include "VorleQuib.Platform/WinRT/Windows/Blocking.h"
#include "VorleQuib.Platform/WinRT/Windows/HString.h"

// The runtime's files, folders and streams for the engines that work on files off the UI thread. Only the
// members that are called are declared.
namespace VorleQuib::WinRT {

/// IStorageFile, only carried.
struct StorageFile : Inspectable {
    static constexpr Guid Iid = MakeGuid("fa3f6186-4214-428c-a64c-14c9ac7315ea");
    static constexpr Guid StaticsIid = MakeGuid("5984c710-daf2-43c8-8bb4-a4d3eacfd03f");
    static constexpr const char16_t* ClassName = u"Windows.Storage.StorageFile";
    static QByteArray Signature();

protected:
    ~StorageFile() = default;
};

struct StorageFolder : Inspectable {
    static constexpr Guid Iid = MakeGuid("72d1cb78-b3ef-4f75-a80b-6fd9dae2944b");
    static constexpr Guid StaticsIid = MakeGuid("08f327ff-85d5-48b9-aee9-28511e339f9f");
    static constexpr const char16_t* ClassName = u"Windows.Storage.StorageFolder";
    static QByteArray Signature();
    virtual Hresult CreateFileAsyncOverloadDefaultOptions(HStringHandle name, AsyncOperation** operation) = 0;
    /// `options` 1 replaces an existing file.
    virtual Hresult CreateFileAsync(HStringHandle name, std::int32_t options, AsyncOperation** operation) = 0;

protected:
    ~StorageFolder() = default;
};

/// The statics of StorageFile and of StorageFolder, whose first method opens the item at a path:
/// IAsyncOperation<StorageFile> or IAsyncOperation<StorageFolder>.
template <class Item>
struct StorageItemStatics : Inspectable {
    static constexpr Guid Iid = Item::StaticsIid;
    static constexpr const char16_t* ClassName = Item::ClassName;
    virtual Hresult GetFromPathAsync(HStringHandle path, AsyncOperation** operation) = 0;

protected:
    ~StorageItemStatics() = default;
};

using StorageFileStatics = StorageItemStatics<StorageFile>;
using StorageFolderStatics = StorageItemStatics<StorageFolder>;

/// The file at a local path, which must exist.
ComPtr<StorageFile> FileFromPath(const QString& path);
/// A new file in the folder at a local path, replacing one of that name.
ComPtr<StorageFile> CreateReplacingFile(const QString& folder, const QString& name);

} // namespace VorleQuib::WinRT
