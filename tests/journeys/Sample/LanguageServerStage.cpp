// A stand-in for the editor's local language server: https on 127.0.0.1 with the certificate and key it is
// given, answering every request with the quota summary in the third argument. It prints its port, then serves
// until it is ended.

#include <QCoreApplication>
#include <QFile>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <iostream>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4)
        return 2;
    QFile certificateFile(arguments[1]);
    QFile keyFile(arguments[2]);
    QFile answerFile(arguments[3]);
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly) ||
        !answerFile.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray answer = answerFile.readAll();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certificateFile.readAll()));
    configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);

    QSslServer server;
    server.setSslConfiguration(configuration);
    QObject::connect(&server, &QSslServer::pendingConnectionAvailable, [&] {
        while (QSslSocket* socket = static_cast<QSslSocket*>(server.nextPendingConnection())) {
            auto request = std::make_shared<QByteArray>();
            QObject::connect(socket, &QSslSocket::readyRead, socket, [socket, request, answer] {
                request->append(socket->readAll());
                const qsizetype end = request->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                // The body is "{}" and announced; wait for it before answering.
                if (request->size() < end + 4 + 2)
                    return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                              "Content-Length: " +
                              QByteArray::number(answer.size()) + "\r\n\r\n" + answer);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    if (!server.listen(QHostAddress::LocalHost))
        return 3;
    std::cout << server.serverPort() << std::endl;
    return application.exec();
}
