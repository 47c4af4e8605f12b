#include "StandInBridge.h"
#include "VorleQuib.App/Features/Chat/WhatsAppBridgeProcess.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "support/Support.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

namespace VorleQuib {

namespace {

std::string Quoted(const std::string& text)
{
    std::string quoted;
    for (const char c : text)
        quoted += c == '"' ? std::string("\\\"") : c == '\\' ? std::string("\\\\") : std::string(1, c);
    return '"' + quoted + '"';
}

/// Before main: the stand-in bridge's part of these tests.
[[maybe_unused]] const bool standInRan = [] {
    const char* mode = std::getenv(StandInBridgeVariable);
    if (!mode)
        return false;
    const std::string which = mode;
    const QStringList arguments = StandInArguments();
    std::string said;
    for (int i = 1; i < arguments.size(); ++i)
        said += (i > 1 ? " " : "") + arguments[i].toStdString();
    std::cout << R"({"type":"state","state":"connecting","protocol":2,"detail":)" << Quoted(said) << "}"
              << std::endl;
    if (which == "mute")
        std::fclose(stdout);
    if (which == "deaf" || which == "mute")
        std::this_thread::sleep_for(std::chrono::hours(1));
    std::cout << "not a line of the protocol\n\n" << std::flush;
    for (std::string line; std::getline(std::cin, line);) {
        std::cout << R"({"type":"state","state":"heard","detail":)" << Quoted(line) << "}" << std::endl;
        if (line.find(R"("cmd":"quit")") != std::string::npos)
            std::_Exit(0);
    }
    std::_Exit(5);
}();

} // namespace

TEST(WhatsAppBridgeProcess, PassesItsArgumentsAndTalksInLines)
{
    TempFolder folder;
    const QString store = folder.Path("data/WhatsApp");
    LogCapture log;
    BridgeRun run("talk", store, {"--pair"});
    EXPECT_TRUE(QFileInfo(store).isDir());
    ASSERT_TRUE(WaitUntil([&] { return !run.Lines.empty(); }));
    EXPECT_EQ(run.Lines[0].Detail, "--store " + store + " --app-version " +
                                       WhatsAppBridgeProcess::AppVersion() + " --keep-ogg --pair");
    EXPECT_TRUE(log.Contains("whatsapp: bridge started (pid "));

    run.Process->Send(WhatsAppCommand("send").Set("text", QString::fromUtf8("h\xc3\xa9 \"you\"")));
    ASSERT_TRUE(WaitUntil([&] { return run.Heard().size() == 1; }));
    EXPECT_EQ(run.Heard()[0], R"({"cmd":"send","text":"h\u00E9 \u0022you\u0022"})");
    EXPECT_EQ(log.Count("whatsapp: unreadable line from the bridge (26 chars)"), 1);

    run.Process->Stop();
    run.Process->Send(WhatsAppCommand("late"));
    ASSERT_TRUE(WaitUntil([&] { return !run.Exits.empty(); }));
    EXPECT_EQ(run.Exits, std::vector{0});
    EXPECT_EQ(run.Heard().size(), 2);
    EXPECT_FALSE(run.Process->IsRunning());
}

TEST(WhatsAppBridgeProcess, EndsABridgeThatIgnoresQuit)
{
    TempFolder folder;
    BridgeRun run("deaf", folder.Path("WhatsApp"));
    ASSERT_TRUE(WaitUntil([&] { return !run.Lines.empty(); }));
    run.Process->Stop();
    ASSERT_TRUE(WaitUntil([&] { return !run.Exits.empty(); }));
    EXPECT_EQ(run.Exits, std::vector{-1});
}

TEST(WhatsAppBridgeProcess, ReportsAnExitWhenTheBridgeClosesItsOutputAndLingers)
{
    TempFolder folder;
    BridgeRun run("mute", folder.Path("WhatsApp"));
    ASSERT_TRUE(WaitUntil([&] { return !run.Exits.empty(); }));
    EXPECT_EQ(run.Lines.size(), 1u);
    EXPECT_EQ(run.Exits, std::vector{-1});
    EXPECT_FALSE(run.Process->IsRunning());
    // Nothing more comes of the run, not even when it is stopped.
    run.Process->Stop();
    EXPECT_FALSE(WaitUntil([&] { return run.Exits.size() > 1; }, 1500ms));
}

TEST(WhatsAppBridgeProcess, AMissingBridgeDoesNotStart)
{
    TempFolder folder;
    WhatsAppBridgeProcess process(
        {folder.Path("Telvaris"), folder.Path("WhatsApp"), {}}, [](const auto&) {}, [](int) {});
    EXPECT_THROW(process.Start(), FileError);
    EXPECT_FALSE(process.IsRunning());
    EXPECT_FALSE(QFileInfo::exists(folder.Path("WhatsApp")));
}

} // namespace VorleQuib
