// A chat bridge of the journeys' own, put where the program looks for its bridge. Nothing here reaches any
// service. It writes each run's arguments and each command line it reads to the file named by
// VORLEQUIB_STAND_IN_BRIDGE_LOG, and files beside that file are its other side:
// - a linking run ("--pair") shows one code, a second once "LOG.phone" says "1", and pairs once it says "2";
// - a normal run says it is connected and delivers VORLEQUIB_STAND_IN_BRIDGE_CHATS messages (one by default),
//   each from a chat of its own, the last one's sender with the picture VORLEQUIB_STAND_IN_BRIDGE_AVATAR names,
//   then the voice note VORLEQUIB_STAND_IN_BRIDGE_NOTE names (3 s), if any;
// - "send", "sendFile" and "sendVoice" are answered a second later, the first "send" with a failure when
//   VORLEQUIB_STAND_IN_BRIDGE_FAILS is set; the file of "sendFile" and "sendVoice" is copied to "LOG.COMMAND";
// - "logout" says "loggedOut" and ends 300 ms later; a "--logout" run ends at once;
// - "LOG.crash" appearing makes the run end at once with code 9, as a crash would (the file is taken away), and
//   while "LOG.down" exists every run ends so as soon as it starts, before it connects.

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

namespace {

void Say(const QJsonObject& line)
{
    const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact);
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void SayState(const QString& state, const QJsonObject& more = {})
{
    QJsonObject line = more;
    line["type"] = "state";
    line["state"] = state;
    Say(line);
}

QString PhoneSays(const QString& log)
{
    QFile file(log + ".phone");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

/// Shows the codes one after the other as the phone asks for them; false when the phone never scans.
bool Pair(const QString& log)
{
    SayState("pairing");
    Say({{"type", "qr"}, {"code", "stand-in pairing code 1"}});
    bool second = false;
    for (int waited = 0; waited < 1200; ++waited) {
        const QString said = PhoneSays(log);
        if (said == "2") {
            SayState("connecting", {{"detail", "paired"}});
            return true;
        }
        if (said == "1" && !second) {
            second = true;
            Say({{"type", "qr"}, {"code", "stand-in pairing code 2"}});
        }
        QThread::msleep(100);
    }
    SayState("pairingTimeout");
    return false;
}

void DeliverMessages()
{
    struct Chat {
        const char* name;
        const char* text;
    };
    const Chat chats[] = {{"Ana Lima", "Lunch at noon?"},
                          {"Bruno Costa", "Are you coming?"},
                          {"Carla Dias", "See you soon"},
                          {"Davi Rocha", "Call me back"}};
    const int count = std::clamp(qEnvironmentVariableIntValue("VORLEQUIB_STAND_IN_BRIDGE_CHATS"), 1, 4);
    // The last chat's sender has a profile picture when the journey gives one.
    const QString avatar = qEnvironmentVariable("VORLEQUIB_STAND_IN_BRIDGE_AVATAR");
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            QThread::msleep(400);
        QJsonObject message{{"type", "message"},
                            {"id", QString("M%1").arg(i + 1)},
                            {"chat", QString("491555010%1@s.whatsapp.net").arg(i + 1)},
                            {"senderName", chats[i].name},
                            {"kind", "text"},
                            {"text", chats[i].text},
                            {"ts", double(QDateTime::currentSecsSinceEpoch())}};
        if (i + 1 == count && !avatar.isEmpty())
            message["avatarPath"] = avatar;
        Say(message);
    }
    const QString note = qEnvironmentVariable("VORLEQUIB_STAND_IN_BRIDGE_NOTE");
    if (note.isEmpty())
        return;
    QJsonArray levels;
    for (int i = 0; i < 64; ++i)
        levels.append((i * 37) % 100);
    QThread::msleep(400);
    Say({{"type", "message"},
         {"id", "V1"},
         {"chat", "4915550109@s.whatsapp.net"},
         {"senderName", "Elena Souza"},
         {"kind", "voice"},
         {"audioPath", note},
         {"seconds", 3},
         {"waveform", levels},
         {"ts", double(QDateTime::currentSecsSinceEpoch())}});
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString log = qEnvironmentVariable("VORLEQUIB_STAND_IN_BRIDGE_LOG");
    QFile heard(log);
    if (!log.isEmpty() && !heard.open(QIODevice::Append))
        return 3;
    const auto hear = [&](const QByteArray& line) {
        if (heard.isOpen()) {
            heard.write(line + '\n');
            heard.flush();
        }
    };
    std::thread([log] {
        while (!log.isEmpty()) {
            if (QFile::remove(log + ".crash"))
                std::_Exit(9);
            QThread::msleep(100);
        }
    }).detach();
    hear("run: " + arguments.filter(QRegularExpression("^--(pair|logout)$")).join(' ').toUtf8());
    if (arguments.contains("--logout"))
        return 0;
    if (QFile::exists(log + ".down"))
        return 9;

    if (arguments.contains("--pair") && !Pair(log))
        return 2;
    SayState("connecting");
    SayState("connected", {{"phone", "+4915550100"}});
    QThread::msleep(500);
    DeliverMessages();

    bool failNext = qEnvironmentVariableIsSet("VORLEQUIB_STAND_IN_BRIDGE_FAILS");
    std::string input;
    while (std::getline(std::cin, input)) {
        hear(QByteArray::fromStdString(input));
        const QJsonObject command = QJsonDocument::fromJson(QByteArray::fromStdString(input)).object();
        const QString type = command["cmd"].toString();
        if (type == "quit")
            break;
        if (type == "logout") {
            SayState("loggedOut");
            QThread::msleep(300);
            return 0;
        }
        if (type == "sendFile" || type == "sendVoice") {
            // The program deletes a recorded note once it has its result, so the copy is taken first.
            QFile::remove(log + "." + type);
            QFile::copy(command["path"].toString(), log + "." + type);
        }
        if (type == "send" || type == "sendFile" || type == "sendVoice") {
            QThread::msleep(1000);
            if (type == "send" && failNext) {
                failNext = false;
                Say({{"type", "result"}, {"id", command["id"]}, {"ok", false}, {"reason", "error"}});
            } else {
                Say({{"type", "result"}, {"id", command["id"]}, {"ok", true}});
            }
        }
    }
    return 0;
}
