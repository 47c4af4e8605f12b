#include "VorleQuib.Platform/Credentials/CredentialStore.h"

namespace VorleQuib::CredentialStore {

QString DecodeBlob(const QByteArray& blob)
{
    QString text;
    if (blob.size() >= 2 && blob.size() % 2 == 0 && blob[1] == '\0')
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(blob.constData()), blob.size() / 2);
    else
        text = QString::fromUtf8(blob);
    if (text.startsWith(QChar(0)) || text.endsWith(QChar(0))) {
        while (text.startsWith(QChar(0)))
            text.remove(0, 1);
        while (text.endsWith(QChar(0)))
            text.chop(1);
    }
    return text.trimmed();
}

} // namespace VorleQuib::CredentialStore
