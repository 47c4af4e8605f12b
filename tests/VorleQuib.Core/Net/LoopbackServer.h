#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <map>
#include <vector>

namespace VorleQuib {

/// A web server on this computer that records what it is asked and answers as the test says.
class LoopbackServer : public QObject {
public:
    struct Request {
        QByteArray Method;
        QByteArray Path;
        std::map<QByteArray, QByteArray> Headers;
        QByteArray Body;

        /// Header names are kept in lower case.
        QByteArray Header(const QByteArray& name) const;
    };

    struct Answer {
        int Status = 200;
        std::vector<std::pair<QByteArray, QByteArray>> Headers;
        QByteArray Body;
        /// Leaves the connection open without answering.
        bool Silent = false;
    };

    using Handler = std::function<Answer(const Request&)>;

    explicit LoopbackServer(Handler handler);

    /// "http://127.0.0.1:PORT" followed by `path`.
    QUrl Url(const QString& path = "/") const;
    const std::vector<Request>& Requests() const { return requests_; }

private:
    void Serve(QTcpSocket* socket);

    Handler handler_;
    QTcpServer server_;
    std::vector<Request> requests_;
};

} // namespace VorleQuib
