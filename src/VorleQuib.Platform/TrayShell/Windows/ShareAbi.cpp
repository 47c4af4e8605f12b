#include "VorleQuib.Platform/TrayShell/Windows/ShareAbi.h"

namespace VorleQuib::WinRT::Share {
namespace {

QByteArray ClassOf(const char* name, const Guid& defaultIid)
{
    return WinRT::Signature::Class(name, WinRT::Signature::Interface(defaultIid));
}

} // namespace

QByteArray DataRequestedEventArgs::Signature()
{
    return ClassOf("Windows.ApplicationModel.DataTransfer.DataRequestedEventArgs", Iid);
}

QByteArray DataTransferManager::Signature()
{
    return ClassOf("Windows.ApplicationModel.DataTransfer.DataTransferManager", Iid);
}

const Guid& DataTransferManager::DataRequestedHandlerIid()
{
    static const Guid iid =
        WinRT::Signature::GenericIid(GenericIids::TypedEventHandler,
                                     {DataTransferManager::Signature(), DataRequestedEventArgs::Signature()});
    return iid;
}

const Guid& StorageItem::IterableIid()
{
    static const Guid iid = WinRT::Signature::GenericIid(MakeGuid("faa585ea-6214-4217-afda-7f46de5869b3"),
                                                         {WinRT::Signature::Interface(Iid)});
    return iid;
}

const Guid& StorageItem::IteratorIid()
{
    static const Guid iid = WinRT::Signature::GenericIid(MakeGuid("6a79e863-4300-459a-9966-cbb660963ee1"),
                                                         {WinRT::Signature::Interface(Iid)});
    return iid;
}

QByteArray StorageFile::Signature()
{
    return ClassOf("Windows.Storage.StorageFile", Iid);
}

QByteArray StorageFolder::Signature()
{
    return ClassOf("Windows.Storage.StorageFolder", Iid);
}

} // namespace VorleQuib::WinRT::Share
