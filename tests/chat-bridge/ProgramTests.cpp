#include "chat-bridge/SessionStore.h"

#include "support/Support.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace VorleQuib;
using namespace VorleQuib::ChatBridge;

namespace {

ProgramExit Bridge(const QStringList& arguments, const QByteArray& input = {})
{
    return RunToEnd(ShippedProgram("WhatsApp/Telvaris"), arguments, input);
}

} // namespace

TEST(TelvarisProgram, EndsWithTheCodesTheProgramReadsAndPrintsNothingElse)
{
    QTemporaryDir folder;
    QFile file(folder.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        QStringList Arguments;
        int Code;
        QByteArray Output;
    } cases[] = {
        {{}, 64, "{\"detail\":\"missing --store\",\"protocol\":2,\"state\":\"error\",\"type\":\"state\"}\n"},
        {{"--protocol-version"}, 0, "2\n"},
        {{"-store=" + folder.filePath("fresh"), "--keep-ogg"},
         0,
         "{\"protocol\":2,\"state\":\"loggedOut\",\"type\":\"state\"}\n"},
        {{"--store", file.fileName()}, 73, "{\"detail\":\"store: "},
        {{"--store"}, 2, ""},
        {{"--colour"}, 2, ""},
        {{"--help"}, 0, ""},
    };
    for (const auto& [arguments, code, output] : cases) {
        const ProgramExit run = Bridge(arguments);
        EXPECT_EQ(run.ExitCode, code) << arguments.join(' ');
        EXPECT_TRUE(run.Output.startsWith(output)) << run.Output.toStdString();
        if (output.isEmpty()) {
            EXPECT_TRUE(run.Output.isEmpty());
            EXPECT_TRUE(run.Errors.contains("directory holding session.db and the caches"));
        }
    }
}

TEST(TelvarisProgram, ALinkedRunWhoseClientCannotConnectSaysSoAndEndsOnAnOverlongLine)
{
    QTemporaryDir folder;
    SessionStore::Open(folder.filePath("session.db"))->SetDevice("{}", "15551234567:2@s.whatsapp.net", "Ana");
    QByteArray input = "{\"cmd\":\"send\",\"text\":\"" + QByteArray(5 * 1024 * 1024, 'x') + "\"}\n";
    input += "{\"cmd\":\"send\",\"text\":\"after\",\"id\":\"r1\",\"chat\":\"1@s.whatsapp.net\"}\n";
    // The shipped client starts, and never reaches past loopback.
    qputenv("VORLEQUIB_CHAT_SERVICE", "ws://127.0.0.1:9/");
    const ProgramExit run = Bridge({"--store", folder.path()}, input);
    qunsetenv("VORLEQUIB_CHAT_SERVICE");
    EXPECT_EQ(run.ExitCode, 0);
    const QList<QByteArray> lines = run.Output.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << run.Output.toStdString();
    EXPECT_TRUE(lines[0].contains("\"state\":\"connecting\""));
    EXPECT_TRUE(lines[1].contains("\"state\":\"disconnected\"")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("\"detail\":\"the stored credentials are unreadable\""))
        << lines[1].toStdString();
}

#ifndef _WIN32
TEST(TelvarisProgram, EndsOnTheTerminateSignalAsOnQuit)
{
    QTemporaryDir folder;
    SessionStore::Open(folder.filePath("session.db"))->SetDevice("{}", "15551234567:2@s.whatsapp.net", "Ana");
    QProcess bridge;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VORLEQUIB_CHAT_SERVICE", "ws://127.0.0.1:9/");
    bridge.setProcessEnvironment(environment);
    bridge.start(ShippedProgram("WhatsApp/Telvaris"), {"--store", folder.path()});
    ASSERT_TRUE(bridge.waitForStarted());
    // The command loop runs once the connect has been tried.
    QByteArray output;
    while (output.count('\n') < 2 && bridge.waitForReadyRead(10000))
        output += bridge.readAllStandardOutput();
    ASSERT_EQ(output.count('\n'), 2) << output.toStdString();
    bridge.terminate();
    ASSERT_TRUE(bridge.waitForFinished(10000));
    EXPECT_EQ(bridge.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(bridge.exitCode(), 0);
    EXPECT_TRUE(bridge.readAllStandardOutput().isEmpty());
}
#endif
