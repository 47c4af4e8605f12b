// The end of the session as the system brings it about: a signal to end on Linux, logging off or shutting down
// under Wine. The program quits as if the user had chosen Quit, so that what quitting writes reaches the disk.

#include "support/Journey.h"
#include "support/SeededData.h"

#include <QFile>
#include <QProcess>

#include <csignal>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

constexpr char Copied[] = "kept until quitting";

/// A data folder whose clipboard history holds one copy and is to be emptied when the program quits: only
/// quitting's steps, run to their end, take the copy out of the history file.
class ClearedAtQuit {
public:
    ClearedAtQuit() : data_(R"("onboardingCompleted": true, "clipboardSettings": {"clearOnQuit": true})")
    {
        QDir().mkpath(data_.Folder() + "/Clipboard");
        QFile file(History());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"version":1,"items":[{"id":"6f9619ff-8b86-d011-b42d-00c04fc964ff",)"
                                  R"("contentType":"text","title":"%1","textContent":"%1","contentHash":"h",)"
                                  R"("capturedAt":"2026-03-02T12:00:00+00:00",)"
                                  R"("lastCopiedAt":"2026-03-02T12:00:00+00:00","byteCount":19}],)"
                                  R"("categories":[]})")
                       .arg(Copied)
                       .toUtf8());
    }
    QString Home() const { return data_.Home(); }
    QString History() const { return data_.Folder() + "/Clipboard/history.json"; }
    bool StillHoldsTheCopy() const
    {
        QFile file(History());
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(Copied);
    }
    bool SettingsKept() const { return QFile::exists(data_.Folder() + "/settings.json"); }

private:
    SeededData data_;
};

std::unique_ptr<Journey> Start(const ClearedAtQuit& data, QMap<QString, QString> environment = {})
{
    auto journey = std::make_unique<Journey>(
        JourneyOptions{.Environment = std::move(environment), .DataHome = data.Home()});
    if (!journey->WaitForLog("hotkeys: registered") || !journey->WaitForLog("island loaded "))
        throw std::runtime_error("the program did not come up: " + journey->Log().join('\n').toStdString());
    return journey;
}

} // namespace

TEST(SessionEnd, ASignalToEndQuitsInOrderOnceAndWritesWhatQuittingWrites)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "signals reach Wine, not the program; the next journey ends its session";
    for (const auto& [number, name] :
         {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGINT, "SIGINT"}, std::pair{SIGHUP, "SIGHUP"}}) {
        SCOPED_TRACE(name);
        const ClearedAtQuit data;
        auto journey = Start(data);
        const QString line = QStringLiteral("quitting: %1 received").arg(name);
        ASSERT_EQ(::kill(pid_t(journey->ProcessId()), number), 0);
        ASSERT_TRUE(journey->WaitForLog(line)) << journey->Log().join('\n').toStdString();
        // A second one while quitting changes nothing.
        ::kill(pid_t(journey->ProcessId()), number);
        EXPECT_EQ(journey->WaitForExit(), 0);
        const QStringList log = journey->Log();
        // One line: quitting waited for the work on the pool, and none of it held the end up.
        EXPECT_EQ(log.filter("quitting: "), QStringList{line}) << log.join('\n').toStdString();
        EXPECT_FALSE(data.StillHoldsTheCopy()) << "the features' stop actions did not run";
        EXPECT_TRUE(data.SettingsKept());
    }
}

TEST(SessionEnd, TheEndOfTheUsersSessionQuitsInOrder)
{
    if (!Journey::UnderWine())
        GTEST_SKIP() << "the system's end of the session is sent under Wine; on Linux a signal stands for it";
    const ClearedAtQuit data;
    auto journey = Start(data);
    // Asks every window whether the session may end and then tells it that it ends, as logging off does.
    QProcess end;
    end.start("wine", {"wineboot", "--end-session"});
    ASSERT_TRUE(end.waitForFinished(60000));
    EXPECT_EQ(journey->WaitForExit(), 0);
    const QStringList log = journey->Log();
    EXPECT_EQ(log.filter("quitting: ").size(), 1) << log.join('\n').toStdString();
    EXPECT_FALSE(data.StillHoldsTheCopy()) << "the features' stop actions did not run";
}

TEST(SessionEnd, TheLossOfTheDisplayQuitsInOrder)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine's own display driver stands between the program and the X server";
    // An X server of the journey's own, which it takes away: the desktop's own would end the journey too.
    QProcess server;
    server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    ASSERT_TRUE(server.waitForReadyRead(20000)) << "Xvfb did not start";
    const QString display = ":" + QString::fromUtf8(server.readLine()).trimmed();
    const ClearedAtQuit data;
    auto journey = Start(data, {{"DISPLAY", display}});
    server.kill();
    server.waitForFinished();
    EXPECT_EQ(journey->WaitForExit(), 0);
    const QStringList log = journey->Log();
    EXPECT_EQ(log.filter("quitting: "), QStringList{"quitting: the display connection broke"})
        << log.join('\n').toStdString();
    EXPECT_FALSE(data.StillHoldsTheCopy()) << "the features' stop actions did not run";
    EXPECT_TRUE(data.SettingsKept());
}
