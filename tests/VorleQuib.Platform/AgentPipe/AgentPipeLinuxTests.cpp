#include "VorleQuib.Platform/AgentPipe/AgentBridgeServer.h"

#include "support/Support.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace VorleQuib;
using namespace std::chrono_literals;

namespace {

constexpr uid_t Nobody = 65534;

/// Runs `work` in a child process as another user and gives its exit code.
int AsAnotherUser(const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(99);
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/// A runtime folder that both users can reach, so that only the checks of the two ends keep them apart.
struct SharedRuntime {
    // Outside the desktop's own folders, which only their owner may enter.
    QTemporaryDir Folder{"/tmp/VorleQuib-shared-XXXXXX"};
    QByteArray Previous = qgetenv("XDG_RUNTIME_DIR");

    SharedRuntime()
    {
        ::chmod(QFile::encodeName(Folder.path()).constData(), 0777);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Folder.path()));
    }
    ~SharedRuntime() { qputenv("XDG_RUNTIME_DIR", Previous); }
};

} // namespace

TEST(AgentPipe, TurnsAwayAClientOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run as root to act as another user";
    SharedRuntime runtime;
    const std::string name = "VorleQuib-agents-other-client";
    int calls = 0;
    AgentBridgeServer server(name, [&](std::shared_ptr<ICalvetraConnection>) { ++calls; });
    server.Start();
    std::string path = runtime.Folder.path().toStdString() + "/" + name;
    ::chmod(path.c_str(), 0777);
    const int code = AsAnotherUser([&] {
        // A client of its own, since ours would not talk to a server of another user either.
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return 3;
        // The server closes the connection unread, before the line is written or after: a write to a closed
        // connection fails rather than raise the signal that would end this process.
        const char line[] = "{\"agent\":\"claude\",\"event\":{}}\n";
        const ssize_t written = ::send(socket, line, sizeof line - 1, MSG_NOSIGNAL);
        if (written < 0)
            return errno == EPIPE || errno == ECONNRESET ? 0 : 4;
        if (written != ssize_t(sizeof line - 1))
            return 4;
        char byte;
        return ::read(socket, &byte, 1) <= 0 ? 0 : 5;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(calls, 0);
}

TEST(AgentPipe, RefusesAServerOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run as root to act as another user";
    SharedRuntime runtime;
    const std::string name = "VorleQuib-agents-other-server";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(99);
        auto listener = AgentPipe::Listener::Create(name);
        ::chmod((std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + name).c_str(), 0777);
        [[maybe_unused]] const auto written = ::write(ready[1], "r", 1);
        ::sleep(10);
        ::_exit(0);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_TRUE(AgentPipe::Exists(name));
    EXPECT_FALSE(AgentPipe::Connect(name, 1000ms));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}
