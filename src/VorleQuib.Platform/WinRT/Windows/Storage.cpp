#include "VorleQuib.Platform/WinRT/Windows/Storage.h"

#include "VorleQuib.Platform/WinRT/Signature.h"

#include <QDir>
#include <QFileInfo>

namespace VorleQuib::WinRT {

namespace {

constexpr Seconds Patience{60};
constexpr std::int32_t ReplaceExisting = 1;

HString NativePath(const QString& path)
{
    return HString(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

} // namespace

QByteArray StorageFile::Signature()
{
    return Signature::Class("Windows.Storage.StorageFile", Signature::Interface(Iid));
}

QByteArray StorageFolder::Signature()
{
    return Signature::Class("Windows.Storage.StorageFolder", Signature::Interface(Iid));
}

ComPtr<StorageFile> FileFromPath(const QString& path)
{
    if (!Initialise())
        throw Error("The system's runtime cannot be started");
    const auto files = RequireFactory<StorageFileStatics>(StorageFile::ClassName);
    const HString name = NativePath(path);
    AsyncOperation* operation = nullptr;
    CheckCall(files->GetFromPathAsync(name.Get(), &operation), "GetFileFromPathAsync");
    return WaitForObject<StorageFile>(operation, "GetFileFromPathAsync", Patience,
                                      QStringLiteral("Opening the file took too long"));
}

ComPtr<StorageFile> CreateReplacingFile(const QString& folder, const QString& name)
{
    if (!Initialise())
        throw Error("The system's runtime cannot be started");
    const auto folders = RequireFactory<StorageFolderStatics>(StorageFolder::ClassName);
    const HString path = NativePath(folder);
    AsyncOperation* folderOperation = nullptr;
    CheckCall(folders->GetFromPathAsync(path.Get(), &folderOperation), "GetFolderFromPathAsync");
    const auto target = WaitForObject<StorageFolder>(folderOperation, "GetFolderFromPathAsync", Patience,
                                                     QStringLiteral("Opening the folder took too long"));
    const HString fileName(name);
    AsyncOperation* fileOperation = nullptr;
    CheckCall(target->CreateFileAsync(fileName.Get(), ReplaceExisting, &fileOperation), "CreateFileAsync");
    return WaitForObject<StorageFile>(fileOperation, "CreateFileAsync", Patience,
                                      QStringLiteral("Creating the file took too long"));
}

} // namespace VorleQuib::WinRT
