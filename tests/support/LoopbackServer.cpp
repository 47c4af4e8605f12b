/*
 * Runs a small HTTP server on a thread of its own, so that a test blocked in its own code still
 * gets answers. Each accepted socket gets a Connection, which gathers bytes until a whole request
 * is there, records it, looks up the canned answer by path and sends it after the answer's delay.
 * The test's thread and the server's thread meet only in the Shared struct, whose Lock guards both
 * the answers and the recorded requests. The constructor returns once the port is known.
 */
#include "support/LoopbackServer.h"

#include "VorleQuib.Core/Basics/HandOver.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <stdexcept>

namespace VorleQuib {
namespace {

// A status outside the list gets the word "Status", so 418 goes out as "HTTP/1.1 418 Status".
QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Builds the status line, the headers and the blank line after them, without the body. The length
// is a parameter of its own so that a truncated answer can promise more than it sends.
QByteArray Response(const CannedAnswer& answer, qsizetype announcedLength)
{
    QByteArray bytes =
        "HTTP/1.1 " + QByteArray::number(answer.Status) + ' ' + ReasonPhrase(answer.Status) + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(announcedLength) + "\r\n";
    // An empty type leaves the header out altogether.
    if (!answer.ContentType.isEmpty())
        bytes += "Content-Type: " + answer.ContentType + "\r\n";
    for (const auto& [name, value] : answer.Headers)
        bytes += name + ": " + value + "\r\n";
    return bytes + "\r\n";
}

/// One connection: reads requests one after another and answers each.
class Connection : public QObject {
public:
    // The socket is the parent, so the connection and its pending timers go when the socket does,
    // which is soon after the disconnect.
    Connection(QTcpSocket* socket, std::shared_ptr<LoopbackServer::Shared> shared)
        : QObject(socket), socket_(socket), shared_(std::move(shared))
    {
        connect(socket, &QTcpSocket::readyRead, this, [this] { Read(); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    // Takes one whole request from the buffer. An incomplete one stays there untouched and is
    // parsed again from its start when more bytes arrive. While an answer is due, new bytes are
    // only gathered.
    void Read()
    {
        buffer_ += socket_->readAll();
        while (!busy_) {
            const qsizetype end = buffer_.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            RecordedRequest request;
            // Splitting at the line feed leaves a carriage return on each line, which trimming
            // removes.
            const QList<QByteArray> lines = buffer_.left(end).split('\n');
            const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
            request.Method = start.value(0);
            request.Target = start.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                // Lines without a name before the colon are skipped, and a repeated header keeps
                // its last value.
                if (colon > 0)
                    request.Headers[lines[i].left(colon).trimmed().toLower()] =
                        lines[i].mid(colon + 1).trimmed();
            }
            const qsizetype length = request.Headers.value("content-length", "0").toLongLong();
            // The 4 is the blank line's "\r\n\r\n". With headers of 50 bytes and a body of 10,
            // nothing is taken before 64 bytes are there.
            if (buffer_.size() < end + 4 + length)
                return;
            request.Body = buffer_.mid(end + 4, length);
            buffer_.remove(0, end + 4 + length);
            Answer(std::move(request));
        }
    }

    // Sets `busy_` on each path, which ends the loop in Read, so requests sent back to back are
    // answered in order, one at a time.
    void Answer(RecordedRequest request)
    {
        CannedAnswer answer{.Status = 404, .Body = "not found", .ContentType = "text/plain"};
        {
            // The answer is copied under the lock, which is let go before any waiting or writing.
            // An exact path wins over "*".
            const std::scoped_lock guard(shared_->Lock);
            const QByteArray path = request.Path();
            if (shared_->Answers.contains(path))
                answer = shared_->Answers.value(path);
            else if (shared_->Answers.contains("*"))
                answer = shared_->Answers.value("*");
            // Recorded before the delay, so a test can count a request whose answer is still to
            // come.
            shared_->Requests.push_back(std::move(request));
        }
        if (answer.Fault == AnswerFault::NeverAnswer) {
            // `busy_` is never cleared here: the socket stays open and no further request on it is
            // read.
            busy_ = true;
            return;
        }
        busy_ = true;
        // A timer rather than a sleep keeps the thread free for other connections. Even a delay of
        // 0 runs only after Read has returned.
        QTimer::singleShot(std::chrono::milliseconds(qint64(answer.Delay.count())), this, [this, answer] {
            if (answer.Fault == AnswerFault::None && answer.Pieces > 1) {
                socket_->write(Response(answer, answer.Body.size()));
                SendPiece(answer, 0);
                return;
            }
            // Cleared before Read, which does nothing while it is set.
            busy_ = false;
            Send(answer);
            if (socket_->state() == QAbstractSocket::ConnectedState)
                Read();
        });
    }

    /// One part of a body sent in pieces, then the next one `Pace` later; the connection reads on after the
    /// last.
    void SendPiece(const CannedAnswer& answer, int index)
    {
        if (socket_->state() != QAbstractSocket::ConnectedState)
            return;
        const qsizetype size = answer.Body.size();
        // Each part starts where the one before ended and the last ends at `size`: 10 bytes in 3
        // pieces go out as 0 to 3, 3 to 6 and 6 to 10.
        const qsizetype from = size * index / answer.Pieces;
        const qsizetype to = size * (index + 1) / answer.Pieces;
        socket_->write(answer.Body.mid(from, to - from));
        if (index + 1 < answer.Pieces) {
            QTimer::singleShot(std::chrono::milliseconds(qint64(answer.Pace.count())), this,
                               [this, answer, index] { SendPiece(answer, index + 1); });
            return;
        }
        busy_ = false;
        Read();
    }

    void Send(const CannedAnswer& answer)
    {
        // A regular answer returns and keeps the connection open for the next request. The faults
        // that break out reach the disconnect, which still sends what was written before it
        // closes.
        switch (answer.Fault) {
        case AnswerFault::None: socket_->write(Response(answer, answer.Body.size()) + answer.Body); return;
        case AnswerFault::CloseWithoutAnswer: break;
        case AnswerFault::TruncatedBody:
            socket_->write(Response(answer, answer.Body.size() + 1000) + answer.Body);
            break;
        case AnswerFault::Garbage: socket_->write("\x01\x02 this is no answer \xff\r\n\r\n"); break;
        case AnswerFault::NeverAnswer: return;
        }
        socket_->disconnectFromHost();
    }

    QTcpSocket* socket_;
    std::shared_ptr<LoopbackServer::Shared> shared_;
    QByteArray buffer_;
    bool busy_ = false;
};

/// The servers' starts, handed to their threads.
HandOver& Starts()
{
    // Never destroyed, so it does not depend on the order in which statics go at exit.
    static HandOver& starts = *new HandOver;
    return starts;
}

} // namespace

LoopbackServer::LoopbackServer() : shared_(std::make_shared<Shared>()), thread_(std::make_unique<QThread>())
{
    thread_->setObjectName("loopback server");
    thread_->start();
    auto* server = new QTcpServer;
    // The server has to belong to the thread before it listens, since its socket events are
    // delivered there.
    server->moveToThread(thread_.get());
    QObject::connect(thread_.get(), &QThread::finished, server, &QObject::deleteLater);
    RunThereAndWait<&Starts>(*server, [this, server] {
        // No port is named, so the system picks a free one. `port_` stays 0 when listening fails.
        if (!server->listen(QHostAddress::LocalHost))
            return;
        port_ = server->serverPort();
        QObject::connect(server, &QTcpServer::newConnection, server, [server, shared = shared_] {
            // One signal can stand for several waiting connections, hence the loop.
            while (QTcpSocket* socket = server->nextPendingConnection())
                new Connection(socket, shared);
        });
    });
    if (port_ == 0)
        throw std::runtime_error("the loopback server found no port to listen on");
}

LoopbackServer::~LoopbackServer()
{
    thread_->quit();
    // The thread must have ended before its QThread is destroyed.
    thread_->wait();
}

QUrl LoopbackServer::Address() const
{
    return QUrl(QString("http://127.0.0.1:%1").arg(port_));
}

QUrl LoopbackServer::Url(const QByteArray& path) const
{
    // The path is appended as it is, so it starts with a slash and may carry a query.
    return QUrl(Address().toString() + QString::fromUtf8(path));
}

void LoopbackServer::Answer(const QByteArray& path, CannedAnswer answer)
{
    const std::scoped_lock guard(shared_->Lock);
    // Replaces an earlier answer for the path; a request already waiting out its delay keeps the
    // copy it took.
    shared_->Answers[path] = std::move(answer);
}

std::vector<RecordedRequest> LoopbackServer::Requests() const
{
    const std::scoped_lock guard(shared_->Lock);
    return shared_->Requests;
}

int LoopbackServer::Count(const QByteArray& path) const
{
    const std::scoped_lock guard(shared_->Lock);
    return int(std::count_if(shared_->Requests.begin(), shared_->Requests.end(),
                             [&](const RecordedRequest& request) { return request.Path() == path; }));
}

} // namespace VorleQuib
