#pragma once

#include <QUrl>

/// Which web addresses the program talks to.
namespace VorleQuib::WebAddress {

/// "localhost", 127.0.0.0/8 and ::1.
bool IsLoopback(const QUrl& address);

/// https anywhere, or plain http to this computer only.
bool IsAllowed(const QUrl& address);

/// Whether a request that began at `start` may go on to `hop`: an allowed address, and https all the way when
/// it began on https, so that no redirect hands the answer to whatever listens in the clear on this computer.
bool MayFollow(const QUrl& start, const QUrl& hop);

/// Scheme, host and port: a token sent to one origin never goes to another.
bool SameOrigin(const QUrl& first, const QUrl& second);

/// A location as the log shows it: an address loses its user name, password, query and fragment, where tokens
/// travel; anything else, such as a folder, is kept as it is.
QString ForLog(const QString& location);

} // namespace VorleQuib::WebAddress
