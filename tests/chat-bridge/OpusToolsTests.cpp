#include "ScriptedChatClient.h"

#include "chat-bridge/VoiceContainers.h"

#include "support/Support.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <cmath>

using namespace VorleQuib;
using namespace VorleQuib::ChatBridge;
using namespace VorleQuib::ChatBridge::Testing;

namespace {

/// 2.5 s of a 440 Hz tone, 48 kHz mono, 16 bits.
QByteArray ToneWav()
{
    constexpr int rate = 48000;
    constexpr int samples = rate * 5 / 2;
    QByteArray data;
    for (int i = 0; i < samples; ++i) {
        const auto value = qint16(std::lround(8000 * std::sin(2 * M_PI * 440 * i / rate)));
        data.append(reinterpret_cast<const char*>(&value), 2);
    }
    QByteArray wav = "RIFF";
    const auto put32 = [&](quint32 value) { wav.append(reinterpret_cast<const char*>(&value), 4); };
    const auto put16 = [&](quint16 value) { wav.append(reinterpret_cast<const char*>(&value), 2); };
    put32(quint32(36 + data.size()));
    wav.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    wav.append("data");
    put32(quint32(data.size()));
    return wav + data;
}

bool Succeeds(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ChatBridgeVoiceNotes, ACafNoteGoesOutAsOggThatTheOpusToolsPlay)
{
    const QString opusenc = QStandardPaths::findExecutable("opusenc");
    const QString opusdec = QStandardPaths::findExecutable("opusdec");
    const QString opusinfo = QStandardPaths::findExecutable("opusinfo");
    if (opusenc.isEmpty() || opusdec.isEmpty() || opusinfo.isEmpty())
        GTEST_SKIP() << "the Opus tools run on Linux only";

    QTemporaryDir files;
    WriteFile(files.filePath("tone.wav"), ToneWav());
    ASSERT_TRUE(Succeeds(opusenc, {"--quiet", files.filePath("tone.wav"), files.filePath("tone.ogg")}));
    const auto encoded = ReadOggOpus(ReadFile(files.filePath("tone.ogg")));
    ASSERT_TRUE(std::holds_alternative<OpusStream>(encoded));
    WriteFile(files.filePath("note.caf"), WriteCaf(std::get<OpusStream>(encoded)));

    BridgeRun run;
    run.Link();
    run.Start();
    run.Lines(1);
    run.Write(R"({"cmd":"sendVoice","id":"v","chat":"15557654321@s.whatsapp.net","seconds":1,"path":")" +
              files.filePath("note.caf").toStdString() + "\"}");
    const auto lines = run.Lines(2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["ok"].AsBool(), true) << lines[1].Write();
    const auto sent = run.Client().SentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Message["audioMessage"]["seconds"].AsInteger(), 3) << "2.5 s round away from zero";

    ASSERT_EQ(run.Client().Uploads().size(), 1u);
    WriteFile(files.filePath("sent.ogg"), run.Client().Uploads()[0]);
    EXPECT_TRUE(Succeeds(opusinfo, {files.filePath("sent.ogg")}));
    ASSERT_TRUE(Succeeds(
        opusdec, {"--quiet", "--rate", "48000", files.filePath("sent.ogg"), files.filePath("back.wav")}));
    // The pre-skip and the end granule survive the two repackagings: 2.5 s come back, not a padded frame more.
    const qsizetype samples = (ReadFile(files.filePath("back.wav")).size() - 44) / 2;
    EXPECT_NEAR(double(samples), 48000 * 2.5, 48.0);
}
