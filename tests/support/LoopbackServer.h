#pragma once

#include "VorleQuib.Core/Basics/Time.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QUrl>

#include <memory>
#include <mutex>
#include <vector>

class QThread;

namespace VorleQuib {

/// How a canned answer goes wrong on purpose.
enum class AnswerFault {
    None,
    /// The connection closes as soon as the request is read.
    CloseWithoutAnswer,
    /// The headers promise more body than is sent before the connection closes.
    TruncatedBody,
    /// Bytes that are no HTTP at all.
    Garbage,
    /// Nothing comes back while the server lives.
    NeverAnswer,
};

struct CannedAnswer {
    int Status = 200;
    QByteArray Body;
    QByteArray ContentType = "application/json";
    QList<std::pair<QByteArray, QByteArray>> Headers;
    /// Waited on the server's own thread before answering: a slow server.
    Milliseconds Delay{0};
    /// The body goes out in this many even parts, `Pace` apart: a download whose progress can be seen.
    int Pieces = 1;
    Milliseconds Pace{0};
    AnswerFault Fault = AnswerFault::None;
};

struct RecordedRequest {
    QByteArray Method;
    /// With its query.
    QByteArray Target;
    /// Names in lower case.
    QMap<QByteArray, QByteArray> Headers;
    QByteArray Body;

    QByteArray Path() const
    {
        return Target.left(Target.indexOf('?') < 0 ? Target.size() : Target.indexOf('?'));
    }
};

/// An HTTP/1.1 server on 127.0.0.1 and a port of its own, serving canned answers by path from a thread of its
/// own, so that it answers while the test waits. It records every request it reads. Unknown paths get 404.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// "http://127.0.0.1:PORT"
    QUrl Address() const;
    QUrl Url(const QByteArray& path) const;

    /// Answers requests for `path` (without the query) from now on; "*" answers every path without its own
    /// answer.
    void Answer(const QByteArray& path, CannedAnswer answer);

    std::vector<RecordedRequest> Requests() const;
    /// How many requests for `path` (without the query) have been read.
    int Count(const QByteArray& path) const;

    struct Shared {
        std::mutex Lock;
        QMap<QByteArray, CannedAnswer> Answers;
        std::vector<RecordedRequest> Requests;
    };

private:
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<QThread> thread_;
    quint16 port_ = 0;
};

} // namespace VorleQuib
