// A chat bridge of the journeys' own, put where the program looks for its bridge: it says it is connected,
// delivers one message, answers every "send" with a result and writes each command line it reads to the file
// named by VORLEQUIB_STAND_IN_BRIDGE_LOG. Nothing here reaches any service.

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void Say(const QJsonObject& line)
{
    const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact);
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main()
{
    QFile heard(qEnvironmentVariable("VORLEQUIB_STAND_IN_BRIDGE_LOG"));
    if (!heard.fileName().isEmpty() && !heard.open(QIODevice::Append))
        return 3;
    Say({{"type", "state"}, {"state", "connecting"}});
    Say({{"type", "state"}, {"state", "connected"}, {"phone", "+4915550100"}});
    QThread::msleep(500);
    Say({{"type", "message"},
         {"id", "M1"},
         {"chat", "4915550101@s.whatsapp.net"},
         {"senderName", "Ana Lima"},
         {"kind", "text"},
         {"text", "Lunch at noon?"},
         {"ts", double(QDateTime::currentSecsSinceEpoch())}});

    std::string input;
    while (std::getline(std::cin, input)) {
        if (heard.isOpen()) {
            heard.write(QByteArray::fromStdString(input) + '\n');
            heard.flush();
        }
        const QJsonObject command = QJsonDocument::fromJson(QByteArray::fromStdString(input)).object();
        const QString type = command["cmd"].toString();
        if (type == "quit")
            break;
        if (type == "send") {
            QThread::msleep(1000);
            Say({{"type", "result"}, {"id", command["id"]}, {"ok", true}});
        }
    }
    return 0;
}
