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
    static const Guid iid =
        WinRT::Signature::GenericIid(GenericIids::Iterable, {WinRT::Signature::Interface(Iid)});
    return iid;
}

const Guid& StorageItem::IteratorIid()
{
    static const Guid iid =
        WinRT::Signature::GenericIid(GenericIids::Iterator, {WinRT::Signature::Interface(Iid)});
    return iid;
}

} // namespace VorleQuib::WinRT::Share
