// Telvaris, the chat bridge: the program starts it with a store folder, writes command lines to its standard
// input and reads event lines from its standard output; the exit code tells how a run ended.

#include "chat-bridge/Bridge.h"
#include "chat-bridge/UnavailableChatClient.h"

#include <QCoreApplication>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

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

extern "C" void EndOnSignal(int)
{
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace VorleQuib::ChatBridge;
    // Downloads run an event loop of their own on the task that makes them.
    QCoreApplication application(argc, argv);
#ifdef _WIN32
    // Lines end in a line feed alone, as the program reads them.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::signal(SIGINT, EndOnSignal);
    std::signal(SIGTERM, EndOnSignal);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const BridgeStreams streams{
        ReadCommandLine,
        [](std::string_view text) { Write(stdout, text); },
        [](std::string_view text) { Write(stderr, text); },
    };
    return RunBridge(arguments, streams, [](SessionStore&, const Options&) -> std::unique_ptr<ChatClient> {
        return std::make_unique<UnavailableChatClient>("the chat service's client is not installed");
    });
}
