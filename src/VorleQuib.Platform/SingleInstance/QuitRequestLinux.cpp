/*
 * Carries a quit request over a local socket on which the connection itself is the message: no
 * bytes are written or read. The listening copy emits Requested when a peer connects, and Send
 * merely connects to the same SocketPath and reports whether that worked.
 */
#include "VorleQuib.Platform/SingleInstance/QuitRequest.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Started.h"
#include "VorleQuib.Platform/SingleInstance/Linux/RuntimeFolder.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace VorleQuib {
namespace {

QString SocketPath()
{
    return RuntimeFolder::Path(QStringLiteral("VorleQuib.Quit"));
}

class QuitSocket final : public QuitRequest {
public:
    QuitSocket()
    {
        connect(&server_, &QLocalServer::newConnection, this, [this] {
            // Takes every waiting peer off the server's queue; they have nothing to say, so they
            // are dropped unread.
            while (QLocalSocket* peer = server_.nextPendingConnection())
                peer->deleteLater();
            emit Requested();
        });
    }
    bool Listen()
    {
        // Only this user may connect; a socket left by a copy that was killed is taken over.
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        QLocalServer::removeServer(SocketPath());
        if (server_.listen(SocketPath()))
            return true;
        Log::Info("quit requests unavailable: " + server_.errorString());
        return false;
    }

private:
    QLocalServer server_;
};

} // namespace

std::unique_ptr<QuitRequest> QuitRequest::Listen()
{
    return StartedOrNull<QuitRequest>(&QuitSocket::Listen);
}

bool QuitRequest::Send()
{
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    // Blocks the caller for two seconds at most.
    return socket.waitForConnected(2000);
}

} // namespace VorleQuib
