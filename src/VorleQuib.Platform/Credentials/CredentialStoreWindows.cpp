#include "VorleQuib.Platform/Credentials/CredentialStore.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincred.h>

namespace VorleQuib::CredentialStore {

std::optional<QByteArray> ReadGeneric(const QString& target)
{
    PCREDENTIALW credential = nullptr;
    const std::wstring name = target.toStdWString();
    if (!CredReadW(name.c_str(), CRED_TYPE_GENERIC, 0, &credential) || !credential)
        return std::nullopt;
    std::optional<QByteArray> blob;
    if (credential->CredentialBlob && credential->CredentialBlobSize > 0)
        blob = QByteArray(reinterpret_cast<const char*>(credential->CredentialBlob),
                          qsizetype(credential->CredentialBlobSize));
    CredFree(credential);
    return blob;
}

} // namespace VorleQuib::CredentialStore
