#include "VorleQuib.Platform/WinRT/Windows/Storage.h"

#include <QDir>
#include <QFileInfo>

namespace VorleQuib::WinRT {

namespace {

struct StorageFileStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("5984c710-daf2-43c8-8bb4-a4d3eacfd03f");
    virtual Hresult GetFileFromPathAsync(HStringHandle path, AsyncOperation** operation) = 0;

protected:
    ~StorageFileStatics() = default;
};

struct StorageFolder : Inspectable {
    static constexpr Guid Iid = MakeGuid("72d1cb78-b3ef-4f75-a80b-6fd9dae2944b");
    virtual Hresult CreateFileAsyncOverloadDefaultOptions(HStringHandle name, AsyncOperation** operation) = 0;
    /// `options` 1 replaces an existing file.
    virtual Hresult CreateFileAsync(HStringHandle name, std::int32_t options, AsyncOperation** operation) = 0;

protected:
    ~StorageFolder() = default;
};

struct StorageFolderStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("08f327ff-85d5-48b9-aee9-28511e339f9f");
    virtual Hresult GetFolderFromPathAsync(HStringHandle path, AsyncOperation** operation) = 0;

protected:
    ~StorageFolderStatics() = default;
};

constexpr Seconds Patience{60};
constexpr std::int32_t ReplaceExisting = 1;

HString NativePath(const QString& path)
{
    return HString(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

} // namespace

ComPtr<StorageFile> FileFromPath(const QString& path)
{
    if (!Initialise())
        throw Error("The system's runtime cannot be started");
    const auto files = RequireFactory<StorageFileStatics>(u"Windows.Storage.StorageFile");
    const HString name = NativePath(path);
    AsyncOperation* operation = nullptr;
    CheckCall(files->GetFileFromPathAsync(name.Get(), &operation), "GetFileFromPathAsync");
    return WaitForObject<StorageFile>(operation, "GetFileFromPathAsync", Patience,
                                      QStringLiteral("Opening the file took too long"));
}

ComPtr<StorageFile> CreateReplacingFile(const QString& folder, const QString& name)
{
    if (!Initialise())
        throw Error("The system's runtime cannot be started");
    const auto folders = RequireFactory<StorageFolderStatics>(u"Windows.Storage.StorageFolder");
    const HString path = NativePath(folder);
    AsyncOperation* folderOperation = nullptr;
    CheckCall(folders->GetFolderFromPathAsync(path.Get(), &folderOperation), "GetFolderFromPathAsync");
    const auto target = WaitForObject<StorageFolder>(folderOperation, "GetFolderFromPathAsync", Patience,
                                                     QStringLiteral("Opening the folder took too long"));
    const HString fileName(name);
    AsyncOperation* fileOperation = nullptr;
    CheckCall(target->CreateFileAsync(fileName.Get(), ReplaceExisting, &fileOperation), "CreateFileAsync");
    return WaitForObject<StorageFile>(fileOperation, "CreateFileAsync", Patience,
                                      QStringLiteral("Creating the file took too long"));
}

} // namespace VorleQuib::WinRT
