#pragma once

#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Basics/Timer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkReply;

namespace VorleQuib {

/// Streams one web address into a file, with its SHA-256. Every hop, redirects included, must be https or
/// plain http to this computer; no cookies. Progress and the end are reported on the UI thread; destroying the
/// download cancels it and raises nothing more.
class FileDownload : public QObject {
    Q_OBJECT
public:
    struct Options {
        /// Longer without a byte and the download fails.
        Seconds StallTimeout = 60s;
        int MaxRedirects = 5;
        /// A body that grows beyond this fails.
        qint64 MaxBytes = 1024LL * 1024 * 1024;
        /// The failure when nothing arrives for StallTimeout.
        QString StallMessage = QStringLiteral("the download stopped responding");
    };

    /// Given the fraction when the size is known.
    using Progress = std::function<void(std::optional<double>)>;
    /// Nothing on success, otherwise why it failed; the file is then removed.
    using Done = std::function<void(std::optional<QString> error)>;

    FileDownload(QUrl address, QString path, Options options, Progress progress, Done done);
    ~FileDownload() override;

    void Start();
    /// Stops at once and removes what was written; nothing more is reported.
    void Cancel();

    qint64 Received() const { return received_; }
    /// Lower-case hexadecimal of what arrived.
    QByteArray Sha256() const { return hash_.result().toHex(); }

private:
    void Fetch(const QUrl& address, int redirects);
    void OnData();
    void OnFinished();
    void Fail(const QString& message);

    QUrl address_;
    QString path_;
    Options options_;
    Progress progress_;
    Done done_;
    QPointer<QNetworkReply> reply_;
    QFile file_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
    Timer stall_;
    std::optional<qint64> length_;
    qint64 received_ = 0;
    bool ended_ = false;
};

} // namespace VorleQuib
