// Telvaris, the chat bridge: the program starts it with a store folder, writes command lines to its standard
// input and reads event lines from its standard output; the exit code tells how a run ended.

#include "chat-bridge/AdapterChatClient.h"
#include "chat-bridge/Bridge.h"
#include "chat-bridge/Program/ProgramSystem.h"
#include "chat-bridge/UnavailableChatClient.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <utility>

namespace {

/// One line of standard input without its line end; nothing at its end or past the longest command.
std::optional<std::string> ReadCommandLine()
{
    std::string line;
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line;
        }
        line.push_back(char(c));
        if (line.size() >= VorleQuib::ChatBridge::MaxCommandLine)
            return std::nullopt;
    }
    return std::nullopt;
}

void Write(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

std::mutex stopLock;
std::function<void()> stopRun;

/// An interrupt or terminate request: ends the run as "quit" does once it can, else, and on a second request,
/// at once.
void StopOrEnd()
{
    std::function<void()> stop;
    {
        std::lock_guard guard(stopLock);
        stop = std::exchange(stopRun, nullptr);
    }
    if (!stop)
        std::_Exit(0);
    stop();
}

} // namespace

int main(int argc, char** argv)
{
    using namespace VorleQuib::ChatBridge;
    // Downloads run an event loop of their own on the task that makes them.
    QCoreApplication application(argc, argv);
    ProgramSystem::UseLineFeeds();
    ProgramSystem::WatchStopRequests(StopOrEnd);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const BridgeStreams streams{
        ReadCommandLine,
        [](std::string_view text) { Write(stdout, text); },
        [](std::string_view text) { Write(stderr, text); },
    };
    const QString runtimeName = ProgramSystem::RuntimeName();
    return RunBridge(
        arguments, streams,
        [&](SessionStore& store, const Options& options) -> std::unique_ptr<ChatClient> {
            // The adapter to the chat service ships in the folder "client" beside the program.
            if (auto setup = AdapterChatClient::Installed(QCoreApplication::applicationDirPath(), runtimeName,
                                                          options)) {
                // Tests point the client at a loopback address.
                setup->Address = qEnvironmentVariable("VORLEQUIB_CHAT_SERVICE").toStdString();
                // The library's warnings go to standard output under --verbose, as the bridge's own would.
                setup->WriteLog = [verbose = options.Verbose](std::string_view text) {
                    Write(verbose ? stdout : stderr, text);
                };
                return std::make_unique<AdapterChatClient>(store, std::move(*setup));
            }
            return std::make_unique<UnavailableChatClient>("the chat service's client is not installed");
        },
        [](std::function<void()> stop) {
            std::lock_guard guard(stopLock);
            stopRun = std::move(stop);
        });
}
