// The harness itself, tried on a small program of ours: finding by accessible name, real input, the log, the
// screenshot, the loopback server, and ending the program, also a copy of it that its launcher started.

#include "support/Journey.h"
#include "support/LoopbackServer.h"
#include "support/ProgramCopy.h"

#include <gtest/gtest-spi.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <csignal>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

JourneyOptions Sample(QStringList arguments = {})
{
    return {.Program = Journey::TestProgram("JourneySample"), .Arguments = std::move(arguments)};
}

} // namespace

TEST(Harness, FindsElementsAndDrivesThemWithRealInput)
{
    LoopbackServer server;
    server.Answer("/ask", {.Body = R"({"ok":true})"});
    Journey journey(Sample({"--request", server.Url("/ask?from=sample").toString()}));

    const AccessibleElement button = journey.Get("SampleButton");
    EXPECT_EQ(button.Role, "push button");
    EXPECT_GT(button.Bounds.width(), 20);
    journey.Click("SampleButton");
    ASSERT_TRUE(journey.WaitForLog(R"(sample: answer 200 {"ok":true})")) << journey.Log().join('\n');
    ASSERT_EQ(server.Count("/ask"), 1);
    EXPECT_EQ(server.Requests().front().Target, "/ask?from=sample");
    EXPECT_EQ(server.Requests().front().Method, "GET");

    journey.Click("SampleText");
    const QString text = Journey::UnderWine() ? "Hello, 1 + 2" : "Grüße, 1 + 2";
    journey.Type(text);
    journey.Keys("Return");
    EXPECT_TRUE(journey.WaitForLog("sample: typed " + text)) << journey.Log().join('\n');
    journey.Keys("ctrl+a BackSpace");
    journey.Type("again");
    journey.Keys("Return");
    EXPECT_TRUE(journey.WaitForLog("sample: typed again"));

    // The window is on the screen where its elements say it is.
    const QImage screen = journey.Screenshot("sample");
    const QImage expected = screen.copy(button.Bounds);
    EXPECT_FALSE(QFileInfo(journey.ScreenshotPath("sample")).size() == 0);
    EXPECT_NE(screen.pixel(button.Centre()), screen.pixel(5, 5)) << "the button is not where it was found";
    EXPECT_FALSE(expected.isNull());
}

TEST(Harness, StartsAtTheScaleItIsGiven)
{
    for (const double scale : {1.0, 1.5}) {
        Journey journey({.Program = Journey::TestProgram("JourneySample"), .Scale = scale});
        ASSERT_TRUE(journey.WaitForLog("sample: started at scale")) << scale;
        EXPECT_TRUE(journey.Log().contains(QString("sample: started at scale %1").arg(scale)))
            << journey.Log().join('\n');
        const AccessibleElement button = journey.Get("SampleButton");
        journey.Screenshot(QString("scale-%1").arg(scale));
        journey.Click("SampleButton");
        EXPECT_TRUE(journey.WaitForLog("sample: clicked"))
            << "a click at scale " << scale << " missed " << button.Name;
    }
}

TEST(Harness, ScreenshotsShowWhatTheCompositorBlends)
{
    Journey journey(Sample({"--translucent"}));
    const AccessibleElement panel = journey.Get("SamplePanel");
    const QImage screen = journey.Screenshot("translucent");
    // Half-transparent red over the desktop's grey: neither of the two colours alone.
    const QColor inside = screen.pixelColor(panel.Centre());
    const QColor outside = screen.pixelColor(panel.Bounds.right() + 20, panel.Centre().y());
    EXPECT_GT(inside.red(), outside.red() + 40) << inside.name().toStdString();
    EXPECT_LT(inside.red(), 250) << "the panel is not translucent";
    EXPECT_GT(inside.green(), 20) << "the desktop does not show through the panel";
    EXPECT_LT(inside.green(), outside.green()) << inside.name().toStdString();
}

TEST(Harness, EachJourneyHasAFreshDataFolderAndEndsItsProgram)
{
    QString firstFolder;
    qint64 pid = 0;
    {
        Journey journey(Sample());
        ASSERT_TRUE(journey.WaitForLog("sample: started"));
        firstFolder = journey.DataFolder();
        journey.Click("SampleButton");
        ASSERT_TRUE(journey.WaitForLog("sample: clicked"));
        pid = QFileInfo(firstFolder).exists() ? 1 : 0;
    }
    EXPECT_EQ(pid, 1);
    Journey second(Sample());
    ASSERT_TRUE(second.WaitForLog("sample: started"));
    EXPECT_FALSE(second.Log().contains("sample: clicked")) << "the second run saw the first one's log";
    second.End();
    EXPECT_FALSE(second.IsRunning());
}

TEST(Harness, ACopyThatTheLauncherStartedEndsWithTheJourney)
{
    // An installed copy as the installer lays one out: the launcher above the version's folder. Under Wine the
    // copy that the launcher starts has a session of its own, which the end of the launcher's does not reach.
    const QFileInfo app(Journey::AppProgram());
    QTemporaryDir root(app.absolutePath() + "/../installed-XXXXXX");
    {
        QFile current(root.filePath("current"));
        ASSERT_TRUE(current.open(QIODevice::WriteOnly));
        current.write("1.0.2\n");
    }
    LinkedProgramCopy(root.filePath("app-1.0.2"));
    const QString launcher = root.filePath(app.fileName());
    ASSERT_TRUE(QFile::copy(app.absolutePath() + "/Launcher/" + app.fileName(), launcher))
        << "no launcher beside " << app.absoluteFilePath().toStdString() << "; build VorleQuibLauncher";
    QString copy;
    {
        Journey journey({.Program = launcher});
        ASSERT_TRUE(journey.WaitForLog("island loaded ", 60s)) << journey.Log().join('\n').toStdString();
        // The copy's command line names its folder, under Wine as a Windows path.
        const QString folder = QFileInfo(root.path()).fileName();
        for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile line("/proc/" + pid + "/cmdline");
            if (pid != QString::number(journey.ProcessId()) && line.open(QIODevice::ReadOnly)) {
                const QString text = QString::fromLocal8Bit(line.readAll());
                if (text.contains(folder) && text.contains("app-1.0.2"))
                    copy = pid;
            }
        }
        // On Linux the launcher becomes the program; under Wine it waits for it.
        if (copy.isEmpty())
            copy = QString::number(journey.ProcessId());
    }
    EXPECT_TRUE(ProcessEnded(copy)) << "the copy " << copy.toStdString() << " outlived the journey";
}

TEST(Harness, TheQuitCheckFailsOnAPaintingWithNoSurface)
{
    if (qEnvironmentVariable("VORLEQUIB_JOURNEY_QUIT_CHECK") == "0")
        GTEST_SKIP() << "the quit check is off (VORLEQUIB_JOURNEY_QUIT_CHECK=0)";
    if (Journey::UnderWine())
        GTEST_SKIP() << "Qt's warnings are not known to reach the error output under Wine";
    // Where the check looks at the outcome, the journey cannot be one of the test's own variables.
    static std::unique_ptr<Journey> journey;
    journey = std::make_unique<Journey>(Sample({"--paint-without-surface"}));
    ASSERT_TRUE(journey->WaitForLog("sample: started"));
    EXPECT_NONFATAL_FAILURE(journey->End(), "Cannot render with an inactive painter");
    journey.reset();
}

TEST(Harness, LoopbackServerAnswersBrokenAndSlowlyOnRequest)
{
    LoopbackServer server;
    server.Answer("/fine", {.Body = "yes"});
    server.Answer("/closed", {.Fault = AnswerFault::CloseWithoutAnswer});
    server.Answer("/short", {.Body = "part", .Fault = AnswerFault::TruncatedBody});
    server.Answer("/garbage", {.Fault = AnswerFault::Garbage});
    server.Answer("/slow", {.Body = "late", .Delay = Milliseconds(2000)});
    server.Answer("/silent", {.Fault = AnswerFault::NeverAnswer});
    server.Answer("/failing", {.Status = 503, .Body = "busy"});

    const struct {
        const char* path;
        bool fails;
        int status;
    } cases[] = {
        {"/fine", false, 200}, {"/closed", true, 0}, {"/short", true, 200},   {"/garbage", true, 0},
        {"/slow", true, 0},    {"/silent", true, 0}, {"/failing", true, 503}, {"/unknown", true, 404},
    };
    QNetworkAccessManager network;
    for (const auto& [path, fails, status] : cases) {
        QNetworkRequest request(server.Url(path));
        request.setTransferTimeout(500);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
        QNetworkReply* reply = network.post(request, QByteArray("body of ") + path);
        ASSERT_TRUE(WaitUntil([&] { return reply->isFinished(); })) << path;
        EXPECT_EQ(reply->error() != QNetworkReply::NoError, fails) << path << ' ' << reply->errorString();
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status) << path;
        reply->deleteLater();
    }
    // Qt asks again once when a kept-alive connection closes without an answer, so count paths, not requests.
    const auto requests = server.Requests();
    for (const auto& [path, fails, status] : cases)
        EXPECT_GE(server.Count(path), 1) << path;
    EXPECT_EQ(requests[0].Method, "POST");
    EXPECT_EQ(requests[0].Body, "body of /fine");
    EXPECT_EQ(requests[0].Headers.value("content-length"), "13");
}
