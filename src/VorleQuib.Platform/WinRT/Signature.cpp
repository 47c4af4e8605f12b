#include "VorleQuib.Platform/WinRT/Signature.h"

namespace VorleQuib::WinRT {
namespace {

constexpr Guid GenericNamespace(0x11f47ad5, 0x7b73, 0x42c0, 0xab, 0xae, 0x87, 0x8b, 0x1e, 0x16, 0xad, 0xee);

} // namespace

QByteArray Signature::Interface(const Guid& iid)
{
    return iid.toByteArray(QUuid::WithBraces).toLower();
}

QByteArray Signature::Class(const QByteArray& fullName, const QByteArray& defaultInterface)
{
    return "rc(" + fullName + ';' + defaultInterface + ')';
}

QByteArray Signature::Enum(const QByteArray& fullName, bool flags)
{
    return "enum(" + fullName + (flags ? ";u4)" : ";i4)");
}

QByteArray Signature::Generic(const Guid& genericIid, std::initializer_list<QByteArray> arguments)
{
    QByteArray signature = "pinterface(" + Interface(genericIid);
    for (const QByteArray& argument : arguments)
        signature += ';' + argument;
    return signature + ')';
}

Guid Signature::IidOf(const QByteArray& signature)
{
    return QUuid::createUuidV5(GenericNamespace, signature);
}

} // namespace VorleQuib::WinRT
