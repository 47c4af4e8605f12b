#include "VorleQuib.Core/Net/LoopbackServer.h"

#include <QTcpSocket>

namespace VorleQuib {

QByteArray LoopbackServer::Request::Header(const QByteArray& name) const
{
    const auto found = Headers.find(name.toLower());
    return found == Headers.end() ? QByteArray() : found->second;
}

LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler))
{
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
        }
    });
}

QUrl LoopbackServer::Url(const QString& path) const
{
    return QUrl(QString("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

void LoopbackServer::Serve(QTcpSocket* socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.first(headEnd).split('\n');
    Request request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.Method = first.value(0);
    request.Path = first.value(1);
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.Headers[line.first(colon).trimmed().toLower()] = line.mid(colon + 1).trimmed();
    }
    const qsizetype length = request.Header("content-length").toLongLong();
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.Body = buffer.mid(headEnd + 4, length);
    socket->setProperty("buffer", buffer.mid(headEnd + 4 + length));
    requests_.push_back(request);

    const Answer answer = handler_(request);
    if (answer.Silent)
        return;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.Status) + " Status\r\n";
    for (const auto& [name, value] : answer.Headers)
        response += name + ": " + value + "\r\n";
    response += "Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\n\r\n" + answer.Body;
    socket->write(response);
}

} // namespace VorleQuib
