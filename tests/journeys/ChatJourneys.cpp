#include "support/Journey.h"
#include "support/Pactl.h"
#include "support/ProgramCopy.h"
#include "support/SeededData.h"
#include "support/Support.h"

#include "VorleQuib.Core/Basics/Files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>

using namespace VorleQuib;

namespace {

QString LogOf(Journey& journey)
{
    return journey.Log().join('\n');
}

} // namespace

TEST(Chat, AcceptsTheNoticeAndTriesToLinkThroughTheBridge)
{
    // The shipped bridge and its client, pointed at a port of this machine where nothing listens: the journeys
    // never reach the service.
    Journey journey({.Arguments = {"--settings:WhatsApp"},
                     .Environment = {{"VORLEQUIB_CHAT_SERVICE", "ws://127.0.0.1:9"}}});
    journey.Get("I understand, continue");
    EXPECT_FALSE(journey.Find("Connect", 1s));
    journey.Screenshot("notice");

    journey.Click("I understand, continue");
    journey.Get("Connect");
    EXPECT_FALSE(journey.Find("I understand, continue", 1s));
    journey.Screenshot("not-connected");

    // The service cannot be reached, so linking fails and says so.
    journey.Click("Connect");
    ASSERT_TRUE(journey.WaitForLog("whatsapp: bridge started (pid ")) << LogOf(journey).toStdString();
    ASSERT_TRUE(journey.WaitForLog("whatsapp: bridge exited (")) << LogOf(journey).toStdString();
    journey.Get("Try again");
    journey.Screenshot("failed");
    const auto settings = Files::Read(journey.DataFolder() + "/settings.json");
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->contains("\"riskAccepted\": true")) << settings->toStdString();
    EXPECT_TRUE(QFileInfo(journey.DataFolder() + "/WhatsApp").isDir());
}

TEST(Chat, TheSampleShowsAPhotoThenATextThenAVoiceNote)
{
    Journey journey({.Arguments = {"--settings:WhatsApp"}});
    journey.Click("I understand, continue");
    journey.Click("Show sample");

    // The photo at once, the text 2.2 s later in the same conversation, a voice note of another 2.4 s later.
    journey.Get("Ysolde, Photo", 5s);
    journey.Screenshot("sample-photo");
    journey.Get("Are we still on for lunch tomorrow?", 5s);
    journey.Get("Photo", 5s);
    journey.Screenshot("sample-text");
    journey.Get("Teodor, Voice message", 5s);
    journey.Get("Play", 5s);
    journey.Screenshot("sample-voice");

    // Hovering the card shows the reply field for the conversation under the pointer.
    journey.PointAt(journey.Get("Teodor, Voice message").Centre());
    journey.Get("Record a voice message", 5s);
    journey.Screenshot("sample-reply");

    // Left alone it folds to its wings, then goes.
    journey.MoveTo({5, 700});
    journey.Get("Message from Teodor", 20s);
    EXPECT_FALSE(journey.Find("Teodor, Voice message", 1s));
    journey.Screenshot("sample-folded");
    EXPECT_TRUE(journey.WaitFor([&] { return !journey.Find("Message from Teodor", 1s); }, 20s));
}

namespace {

/// The program's folder again, made afresh, with the journeys' stand-in where the chat bridge goes; everything
/// else is the program's own.
QString ProgramWithStandInBridge()
{
    const QDir source = QFileInfo(Journey::AppProgram()).absoluteDir();
    // Beside the program's own folder, so that the screenshots land beside the others.
    const QString program =
        Testing::LinkedProgramCopy(source.absoluteFilePath("../app-with-stand-in-bridge"), {"WhatsApp"});
    const QDir target = QFileInfo(program).absoluteDir();
    // The bridge's folder keeps the libraries shipped beside it, which the stand-in needs on Windows too.
    EXPECT_TRUE(target.mkdir("WhatsApp"));
    const QString bridge = "Telvaris" + QString(Journey::UnderWine() ? ".exe" : "");
    for (const QFileInfo& entry :
         QDir(source.filePath("WhatsApp")).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry.fileName() != bridge) {
            EXPECT_TRUE(QFile::link(entry.absoluteFilePath(), target.filePath("WhatsApp/" + entry.fileName())));
        }
    }
    EXPECT_TRUE(QFile::copy(Journey::TestProgram("StandInChatBridge"), target.filePath("WhatsApp/" + bridge)));
    return program;
}

/// A run of the program whose bridge is the journeys' stand-in, and the other side of that stand-in: what it
/// heard, and the files through which the journey plays the phone (see StandInChatBridge.cpp).
class StandIn {
public:
    struct Options {
        QMap<QString, QString> Environment;
        QStringList Arguments;
        /// Starts with a phone linked and the feature on, so that the bridge connects at once.
        bool Linked = true;
    };

    explicit StandIn(Options options)
        : seeded_(options.Linked ? R"("generalSettings": {"layoutStyle": "pill"}, "whatsAppSettings": )"
                                   R"({"enabled": true, "riskAccepted": true, "linkedPhone": "+4915550100"})"
                                 : QString(R"("generalSettings": {"layoutStyle": "pill"})")),
          journey({.Program = ProgramWithStandInBridge(),
                   .Arguments = options.Arguments,
                   .Environment = WithLog(options.Environment, Path("heard.txt")),
                   .DataHome = seeded_.Home()})
    {
    }

    /// A file of the journey's own folder, as this system names it.
    QString Path(const QString& name) const { return folder_.filePath(name); }

    /// The command lines the stand-in read, parsed, of every run so far.
    std::vector<QJsonObject> Commands() const
    {
        std::vector<QJsonObject> commands;
        for (const QByteArray& line : Heard().split('\n'))
            if (line.startsWith('{'))
                commands.push_back(QJsonDocument::fromJson(line).object());
        return commands;
    }
    std::optional<QJsonObject> Command(const QString& name, int nth = 0) const
    {
        for (const QJsonObject& command : Commands())
            if (command["cmd"].toString() == name && nth-- == 0)
                return command;
        return std::nullopt;
    }
    QByteArray Heard() const { return Files::Read(Path("heard.txt")).value_or(QByteArray()); }

    /// Tells the stand-in, as the phone would, how many codes it has scanned.
    void PhoneScanned(int codes) const { WriteFile(Path("heard.txt.phone"), QByteArray::number(codes)); }
    /// Ends the running bridge at once, as a crash would.
    void Crash() const { WriteFile(Path("heard.txt.crash"), "now"); }

    /// Whether an element of that name shows now: one look at the screen, for what shows only briefly.
    bool Shows(const QString& name)
    {
        for (const AccessibleElement& element : journey.Elements())
            if (element.Name == name && !element.Bounds.isEmpty())
                return true;
        return false;
    }

    /// The moments of the log lines that hold `text`, in milliseconds since midnight.
    std::vector<int> LoggedAt(const QString& text) const
    {
        std::vector<int> moments;
        const QString log =
            QString::fromUtf8(Files::Read(journey.DataFolder() + "/logs/vorlequib.log").value_or(QByteArray()));
        for (const QString& line : log.split("\r\n"))
            if (line.contains(text))
                moments.push_back(QTime::fromString(line.left(12), "HH:mm:ss.zzz").msecsSinceStartOfDay());
        return moments;
    }

    /// Points at the row, then presses in the reply box below the rows, as a user about to type.
    void PressReplyBox(const QString& row)
    {
        const QRect bounds = journey.Get(row).Bounds;
        journey.PointAt({bounds.center().x(), bounds.bottom() - 4});
        const AccessibleElement attach = journey.Get("Send a file", 5s);
        const AccessibleElement send = journey.Get("Record a voice message", 5s);
        journey.Click(QPoint((attach.Bounds.right() + send.Bounds.left()) / 2, attach.Centre().y()));
    }

private:
    static QMap<QString, QString> WithLog(QMap<QString, QString> environment, const QString& log)
    {
        environment["VORLEQUIB_STAND_IN_BRIDGE_LOG"] = Journey::ProgramPath(log);
        return environment;
    }

    QTemporaryDir folder_;
    Testing::SeededData seeded_;

public:
    Journey journey;
};

QString RunTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

/// What a phone's camera reads on the screen: the text of the QR code in the screenshot.
QString ScannedCode(Journey& journey, const QString& name)
{
    journey.Screenshot(name);
    return RunTool("zbarimg", {"--raw", "-q", journey.ScreenshotPath(name)});
}

QJsonObject WhatsAppSettingsOf(const Journey& journey)
{
    const QByteArray settings = Files::Read(journey.DataFolder() + "/settings.json").value_or(QByteArray());
    return QJsonDocument::fromJson(settings).object()["whatsAppSettings"].toObject();
}

bool IsPlayableOgg(const QString& path)
{
    int info = -1;
    int decoded = -1;
    RunTool("opusinfo", {path}, &info);
    RunTool("opusdec", {"--quiet", path, QFileInfo(path).dir().filePath("decoded.wav")}, &decoded);
    return info == 0 && decoded == 0 && QFileInfo(QFileInfo(path).dir().filePath("decoded.wav")).size() > 44;
}

} // namespace

TEST(Chat, LinksByTheCodeOnTheScreenThenAReplyTypedIntoTheCardGoesToTheBridge)
{
    StandIn stand({.Arguments = {"--settings:WhatsApp"}, .Linked = false});
    Journey& journey = stand.journey;
    journey.Click("I understand, continue");
    journey.Click("Connect");

    // The code on the screen is the bridge's, and follows it when the bridge shows a new one.
    journey.Get("QR code for linking");
    ASSERT_TRUE(journey.WaitFor([&] { return ScannedCode(journey, "code") == "stand-in pairing code 1"; }))
        << ScannedCode(journey, "code").toStdString();
    stand.PhoneScanned(1);
    ASSERT_TRUE(journey.WaitFor([&] { return ScannedCode(journey, "new-code") == "stand-in pairing code 2"; }))
        << ScannedCode(journey, "new-code").toStdString();
    EXPECT_TRUE(stand.Heard().startsWith("run: --pair\n")) << stand.Heard().toStdString();

    // Paired: the phone is stored and the feature turned on.
    stand.PhoneScanned(2);
    ASSERT_TRUE(journey.WaitForLog("whatsapp: connected")) << LogOf(journey).toStdString();
    journey.Get("Connected as +4915550100");
    journey.Screenshot("connected");
    ASSERT_TRUE(journey.WaitFor([&] { return WhatsAppSettingsOf(journey)["linkedPhone"] == "+4915550100"; }))
        << QJsonDocument(WhatsAppSettingsOf(journey)).toJson().toStdString();
    EXPECT_TRUE(WhatsAppSettingsOf(journey)["enabled"].toBool());

    journey.Get("Ana Lima, Lunch at noon?");
    journey.Screenshot("message");
    stand.PressReplyBox("Ana Lima, Lunch at noon?");
    ASSERT_TRUE(journey.WaitForLog("whatsapp reply: ")) << LogOf(journey).toStdString();
    // The window manager hands the card's window the keyboard a moment later, and the reply is typed into the
    // window itself, with the desktop's input method, rather than through capture.
    if (!Journey::UnderWine()) {
        EXPECT_TRUE(journey.WaitForLog("whatsapp reply: window has the keyboard"))
            << LogOf(journey).toStdString();
    } else {
        EXPECT_TRUE(journey.WaitForKeyboard()) << "the card's window never got the keyboard";
    }
    journey.Type("On my way");
    journey.Get("Send", 5s);
    journey.Screenshot("typed");
    journey.Keys("Return");
    // The reply is on its way until the bridge answers, a second later.
    journey.Screenshot("sending");

    // The bridge is asked to send it to that chat, the row says it was sent, and leaves 1.6 s after the result.
    ASSERT_TRUE(journey.WaitFor([&] { return stand.Command("send").has_value(); }));
    EXPECT_EQ((*stand.Command("send"))["text"].toString(), "On my way");
    EXPECT_EQ((*stand.Command("send"))["chat"].toString(), "4915550101@s.whatsapp.net");
    EXPECT_EQ((*stand.Command("send"))["ids"].toArray(), QJsonArray{"M1"});
    ASSERT_TRUE(journey.WaitFor([&] { return stand.Shows("Ana Lima, You: On my way"); }, 5s));
    journey.Screenshot("sent");
    EXPECT_TRUE(journey.WaitFor([&] { return !stand.Shows("Ana Lima, You: On my way"); }, 10s));
    EXPECT_TRUE(journey.WaitFor([&] { return !stand.Shows("Message from Ana Lima"); }, 10s));
}

TEST(Chat, OverAWindowCoveringTheDisplayTheReplyIsTypedThroughCaptureAndAFailureKeepsIt)
{
    // A program in front that covers its whole display, as a game or a film does; it also holds the copy that
    // is pasted into the reply below. Under Wine the program's windows are placed by Wine itself, and the
    // window manager raises the program in front above them, the topmost overlay too (docs/platforms.md): there
    // the reply is typed with no other program, and nothing is pasted.
    const bool covered = !Journey::UnderWine();
    StandIn stand({.Environment = {{"VORLEQUIB_STAND_IN_BRIDGE_FAILS", "1"}}});
    Journey& journey = stand.journey;
    QProcess other;
    const auto ask = [&](const QString& command) {
        other.write((command + "\n").toUtf8());
        other.waitForBytesWritten(5000);
        for (int i = 0; i < 100 && !other.canReadLine(); ++i)
            other.waitForReadyRead(100);
        return QString::fromUtf8(other.readLine()).trimmed();
    };
    if (covered) {
        other.start(Journey::TestProgram("ClipboardStage"), QStringList());
        ASSERT_TRUE(other.waitForStarted(10000));
        EXPECT_EQ(ask("text , sorry"), "copied");
        EXPECT_EQ(ask("cover"), "covering");
    }

    journey.Get("Ana Lima, Lunch at noon?");
    journey.Screenshot("over-the-window");
    stand.PressReplyBox("Ana Lima, Lunch at noon?");
    const QString capturing = "whatsapp reply: app covering its display, capture on";
    if (covered) {
        ASSERT_TRUE(journey.WaitForLog(capturing)) << LogOf(journey).toStdString();
        // Without a key for 45 s the capture ends by itself, and a press in the box starts it again.
        ASSERT_TRUE(journey.WaitForLog("whatsapp reply: no key for 45 s, capture ended", 60s))
            << LogOf(journey).toStdString();
        journey.Get("Ana Lima, Lunch at noon?");
        stand.PressReplyBox("Ana Lima, Lunch at noon?");
        ASSERT_TRUE(journey.WaitFor([&] { return journey.Log().count(capturing) == 2; }))
            << LogOf(journey).toStdString();
    } else {
        ASSERT_TRUE(journey.WaitForLog("whatsapp reply: ")) << LogOf(journey).toStdString();
        EXPECT_TRUE(journey.WaitForKeyboard()) << "the card's window never got the keyboard";
    }
    journey.Type("Running late");
    if (covered)
        journey.Keys("ctrl+v");
    const QString reply = covered ? "Running late, sorry" : "Running late";
    journey.Get("Send", 5s);
    journey.Screenshot("typed-and-pasted");
    journey.Keys("Return");

    // The bridge fails the first send: the card says so and keeps the reply, which a second Enter sends.
    journey.Get("Couldn't send. Your reply is kept.", 10s);
    journey.Screenshot("failed");
    ASSERT_TRUE(stand.Command("send"));
    EXPECT_EQ((*stand.Command("send"))["text"].toString(), reply);
    EXPECT_TRUE(journey.Find("Send", 1s)) << "the reply was not kept";
    journey.Keys("Return");
    ASSERT_TRUE(journey.WaitFor([&] { return stand.Command("send", 1).has_value(); }));
    EXPECT_EQ((*stand.Command("send", 1))["text"].toString(), reply);
    ASSERT_TRUE(journey.WaitFor([&] { return stand.Shows("Ana Lima, You: " + reply); }, 5s));
    journey.Screenshot("sent");
    EXPECT_TRUE(journey.WaitFor([&] { return !stand.Shows("Message from Ana Lima"); }, 10s));

    if (covered) {
        other.closeWriteChannel();
        if (!other.waitForFinished(5000))
            other.kill();
    }
}

TEST(Chat, AFourthChatPushesOutTheOldestAndReactionsAndFilesGoToTheChatPointedAt)
{
    // The newest sender has a profile picture, a red one.
    QTemporaryDir pictures;
    const QString avatar = pictures.filePath("davi.png");
    QImage red(300, 300, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(avatar));
    StandIn stand({.Environment = {{"VORLEQUIB_STAND_IN_BRIDGE_CHATS", "4"},
                                   {"VORLEQUIB_STAND_IN_BRIDGE_AVATAR", Journey::ProgramPath(avatar)}}});
    Journey& journey = stand.journey;
    journey.Get("Davi Rocha, Call me back");
    EXPECT_FALSE(stand.Shows("Ana Lima, Lunch at noon?")) << "the oldest chat stayed";
    EXPECT_TRUE(stand.Shows("Bruno Costa, Are you coming?"));
    EXPECT_TRUE(stand.Shows("Carla Dias, See you soon"));
    // The picture, decoded off the UI thread, fills the newest row's avatar.
    const auto redInRow = [&] {
        const QImage row =
            journey.Screenshot("three-chats").copy(journey.Get("Davi Rocha, Call me back").Bounds);
        int reds = 0;
        for (int y = 0; y < row.height(); ++y)
            for (int x = 0; x < row.width(); ++x)
                reds += row.pixelColor(x, y).red() > 200 && row.pixelColor(x, y).green() < 60;
        return reds;
    };
    EXPECT_TRUE(journey.WaitFor([&] { return redInRow() > 200; }, 5s)) << redInRow();

    // A reaction to the chat the pointer was on, though the reply field lies below the newest.
    journey.PointAt(journey.Get("Bruno Costa, Are you coming?").Centre());
    journey.Click("Reactions");
    journey.Screenshot("reactions");
    journey.Click("👍");
    ASSERT_TRUE(journey.WaitFor([&] { return stand.Command("send").has_value(); }));
    EXPECT_EQ((*stand.Command("send"))["text"].toString(), "👍");
    EXPECT_EQ((*stand.Command("send"))["chat"].toString(), "4915550102@s.whatsapp.net");
    ASSERT_TRUE(journey.WaitFor([&] { return stand.Shows("Bruno Costa, You: 👍"); }, 5s));
    EXPECT_TRUE(journey.WaitFor([&] { return !stand.Shows("Bruno Costa, You: 👍"); }, 10s));

    // A file picked for another chat. Under Wine the picker's window was not found by its title (not followed).
    if (!Journey::UnderWine()) {
        const QString file = stand.Path("agenda.txt");
        WriteFile(file, "10:00 planning\n");
        journey.PointAt(journey.Get("Carla Dias, See you soon").Centre());
        journey.Click("Send a file");
        ASSERT_TRUE(journey.WaitFor([] {
            return !RunTool("xdotool", {"search", "--onlyvisible", "--name", "^Open$"}).isEmpty();
        })) << "no file picker";
        journey.Screenshot("picker");
        journey.Type(Journey::ProgramPath(file));
        journey.Keys("Return");
        ASSERT_TRUE(journey.WaitFor([&] { return stand.Command("sendFile").has_value(); }))
            << LogOf(journey).toStdString();
        EXPECT_EQ((*stand.Command("sendFile"))["chat"].toString(), "4915550103@s.whatsapp.net");
        // The stand-in copies what it was given once it has written down the command.
        EXPECT_TRUE(journey.WaitFor([&] {
            return Files::Read(stand.Path("heard.txt.sendFile")).value_or(QByteArray()) == "10:00 planning\n";
        })) << QJsonDocument(*stand.Command("sendFile")).toJson().toStdString();
        ASSERT_TRUE(journey.WaitFor([&] { return stand.Shows("Carla Dias, You: agenda.txt"); }, 5s));
        journey.Screenshot("file-sent");
    }

    // Left alone, the card folds to its wings; pointing at them unfolds it.
    journey.MoveTo({5, 700});
    const AccessibleElement wing = journey.Get("Message from Davi Rocha", 30s);
    EXPECT_FALSE(stand.Shows("Davi Rocha, Call me back"));
    journey.Screenshot("folded");
    journey.PointAt(wing.Centre());
    ASSERT_TRUE(journey.WaitFor([&] { return stand.Shows("Davi Rocha, Call me back"); }, 5s));
    journey.Screenshot("unfolded");
}

TEST(Chat, AReceivedNotePlaysBesideItsWavAndARecordedOneGoesToTheBridgeAsOgg)
{
    // Another encoder's note, 3 s of a tone.
    QTemporaryDir notes;
    const QString tone = notes.filePath("tone.wav");
    const QString note = notes.filePath("note.ogg");
    int made = -1;
    RunTool("ffmpeg",
            {"-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-ac", "1", tone});
    RunTool("opusenc", {"--quiet", tone, note}, &made);
    ASSERT_EQ(made, 0);
    StandIn stand({.Environment = {{"VORLEQUIB_STAND_IN_BRIDGE_NOTE", Journey::ProgramPath(note)}}});
    Journey& journey = stand.journey;

    const AccessibleElement row = journey.Get("Elena Souza, Voice message");
    journey.PointAt(row.Centre());
    journey.Click("Play");
    journey.Get("Pause", 10s);
    // The played part of the bars takes the accent colour, as the play button has it.
    const auto accented = [&](const QString& name) {
        const QImage picture = journey.Screenshot(name).copy(row.Bounds);
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                count +=
                    std::abs(pixel.red() - 37) + std::abs(pixel.green() - 211) + std::abs(pixel.blue() - 102) <
                    60;
            }
        return count;
    };
    const int atStart = accented("playing");
    EXPECT_TRUE(QFileInfo::exists(notes.filePath("note.wav"))) << "no WAV beside the note";
    if (!Journey::UnderWine()) {
        EXPECT_FALSE(Pactl({"list", "short", "sink-inputs"}).isEmpty()) << "nothing plays on the sound server";
    }
    // The bars fill as it plays, and it ends by itself.
    EXPECT_TRUE(journey.WaitFor([&] { return accented("played-on") > atStart + 40; }, 5s));
    journey.Get("Play", 10s);

    // A voice note of its own: recorded, paused, resumed and sent.
    journey.PointAt(row.Centre());
    journey.Click("Record a voice message");
    ASSERT_TRUE(journey.WaitForLog("messages: recording from ")) << LogOf(journey).toStdString();
    QElapsedTimer recording;
    recording.start();
    journey.WaitFor([&] { return recording.elapsed() > 1200; });
    journey.Screenshot("recording");
    journey.Click("Pause");
    journey.Get("Resume", 5s);
    journey.Screenshot("recording-paused");
    journey.Click("Resume");
    recording.restart();
    journey.WaitFor([&] { return recording.elapsed() > 1200; });
    journey.Click("Send voice message");

    ASSERT_TRUE(journey.WaitFor([&] { return stand.Command("sendVoice").has_value(); }))
        << LogOf(journey).toStdString();
    const QJsonObject sent = *stand.Command("sendVoice");
    EXPECT_EQ(sent["chat"].toString(), "4915550109@s.whatsapp.net");
    EXPECT_EQ(sent["levels"].toArray().size(), 64);
    EXPECT_GE(sent["seconds"].toInt(), 2);
    ASSERT_TRUE(journey.WaitFor([&] { return QFileInfo(stand.Path("heard.txt.sendVoice")).size() > 0; }));
    EXPECT_TRUE(IsPlayableOgg(stand.Path("heard.txt.sendVoice")));
    // The row says a voice note of its length went.
    EXPECT_TRUE(journey.WaitFor(
        [&] {
            for (const AccessibleElement& element : journey.Elements())
                if (element.Name.startsWith("Elena Souza, You: Voice message, 0:0") &&
                    !element.Bounds.isEmpty())
                    return true;
            return false;
        },
        5s));
    // Once it was sent the recording is deleted.
    QString recorded = sent["path"].toString();
    if (Journey::UnderWine())
        recorded =
            qEnvironmentVariable("WINEPREFIX") + "/drive_c/" + QDir::fromNativeSeparators(recorded.mid(3));
    EXPECT_TRUE(journey.WaitFor([&] { return !QFileInfo::exists(recorded); }, 10s)) << recorded.toStdString();
    journey.Screenshot("voice-sent");
}

TEST(Chat, ABridgeThatEndsIsRestartedLaterEachTimeAndDisconnectLogsOut)
{
    StandIn stand({.Arguments = {"--settings:WhatsApp"}});
    Journey& journey = stand.journey;
    journey.Get("Connected as +4915550100");

    // The bridge ends unexpectedly, and so do the next two runs before they connect: the connection shows as
    // coming back, and each run starts later than the one before, 2, 4, then 8 s after its end.
    WriteFile(stand.Path("heard.txt.down"), "down");
    stand.Crash();
    journey.Get("Reconnecting…");
    journey.Screenshot("reconnecting");
    const QString exited = "whatsapp: bridge exited (9)";
    const QString started = "whatsapp: bridge started (pid ";
    ASSERT_TRUE(journey.WaitFor([&] { return stand.LoggedAt(exited).size() == 3; }, 30s))
        << LogOf(journey).toStdString();
    QFile::remove(stand.Path("heard.txt.down"));
    ASSERT_TRUE(journey.WaitFor([&] { return stand.LoggedAt(started).size() == 4; }, 20s))
        << LogOf(journey).toStdString();
    const std::vector<int> ends = stand.LoggedAt(exited);
    const std::vector<int> starts = stand.LoggedAt(started);
    for (std::size_t i = 0; i < 3; ++i) {
        const int delay = starts[i + 1] - ends[i];
        const int expected = 2000 << i;
        EXPECT_GE(delay, expected - 50) << "restart " << i + 1;
        EXPECT_LT(delay, expected + 1500) << "restart " << i + 1;
    }
    ASSERT_TRUE(journey.WaitFor([&] { return journey.Log().count("whatsapp: connected") == 2; }))
        << LogOf(journey).toStdString();
    journey.Get("Connected as +4915550100");

    // Disconnect: the bridge is told to log out, and the phone is forgotten.
    journey.Click("Disconnect");
    ASSERT_TRUE(journey.WaitFor([&] { return stand.Command("logout").has_value(); }));
    journey.Get("Connect");
    journey.Screenshot("disconnected");
    EXPECT_TRUE(journey.WaitFor([&] { return WhatsAppSettingsOf(journey)["linkedPhone"].isNull(); }))
        << QJsonDocument(WhatsAppSettingsOf(journey)).toJson().toStdString();
    // The run let go still reports its logout.
    EXPECT_TRUE(journey.WaitForLog("whatsapp: loggedOut")) << LogOf(journey).toStdString();
}
