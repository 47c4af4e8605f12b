#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// The system's store of secrets that other programs keep their keys in: generic credentials of the Windows
/// credential store, and the Secret Service on Linux, where an item stands for the credential whose name is its
/// "target" attribute. Read only; safe from any thread, and it may block, so never call it on the UI thread.
namespace VorleQuib::CredentialStore {

/// The secret stored under `target`, as its bytes; nothing when there is none or the store is unavailable.
std::optional<QByteArray> ReadGeneric(const QString& target);

/// The blob as text: UTF-16 when its length is even, at least 2 and its second byte is 0, else UTF-8; NULs and
/// blanks around it are trimmed.
QString DecodeBlob(const QByteArray& blob);

} // namespace VorleQuib::CredentialStore
