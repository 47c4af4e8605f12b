#include "VorleQuib.Platform/ListeningPorts/ListeningPorts.h"
#include "support/Support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

#ifdef _WIN32
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
// clang-format on
using Socket = SOCKET;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
using Socket = int;
#endif

using namespace VorleQuib;

namespace {

// Put only into the child's environment by StandIn. Its presence alone counts, so a test run that
// inherited it would become a server too.
constexpr const char* ListenerVariable = "VORLEQUIB_TEST_LISTENER";

/// A socket listening on 127.0.0.1 at a port the system picks; the port, or 0.
int Listen(Socket& socket)
{
    socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero from the value initialization above, which asks the system for any
    // free one.
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(socket, 4) != 0)
        return 0;
    // The chosen port exists only after bind, so it is read back from the socket.
    socklen_t length = sizeof address;
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

/// Before main: the stand-in server, which listens on two loopback ports, says which, and waits to be ended.
[[maybe_unused]] const bool listenerRan = [] {
    if (!std::getenv(ListenerVariable))
        return false;
#ifdef _WIN32
    // Winsock has to be started before the first socket call in the process.
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
#endif
    // Never closed here: both sockets keep listening until the process ends.
    Socket first{};
    Socket second{};
    // std::endl flushes, and the parent waits for this line; without the flush it could stay in
    // the buffer for the whole sleep. A failed Listen prints 0.
    std::cout << Listen(first) << ' ' << Listen(second) << std::endl;
    std::this_thread::sleep_for(std::chrono::hours(1));
    // Leaves without running main, so the copy never runs the tests itself.
    std::_Exit(0);
}();

// Only Wine's ntdll exports wine_get_version, so finding it tells Wine from Windows.
bool UnderWine()
{
#ifdef _WIN32
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

/// This test program copied under a language server's name, started as the stand-in with `arguments`.
struct StandIn {
    QString Program;
    QProcess Process;
    // In ascending order; empty if the copy could not be made or printed nothing in time, which
    // the tests catch by asserting the size.
    std::vector<int> Ports;

    StandIn(const QString& name, const QStringList& arguments)
    {
        // Beside the original, where the libraries it loads are found on every system.
        Program = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        // QFile::copy does not overwrite, so a copy left by an aborted run would make the next one
        // fail.
        QFile::remove(Program);
        if (!QFile::copy(QCoreApplication::applicationFilePath(), Program))
            return;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(ListenerVariable, "1");
        Process.setProcessEnvironment(environment);
        Process.start(Program, arguments);
        if (!Process.waitForReadyRead(20000))
            return;
        // A line "50123 50101" ends up as {50101, 50123}; trimming takes off the line end, which
        // would spoil the last number.
        const QList<QByteArray> words = Process.readLine().trimmed().split(' ');
        for (const QByteArray& word : words)
            Ports.push_back(word.toInt());
        std::ranges::sort(Ports);
    }

    ~StandIn()
    {
        // The order matters: Windows does not delete the file of a running program, so the process
        // must be gone before the copy is removed.
        Process.kill();
        Process.waitForFinished(5000);
        QFile::remove(Program);
    }
};

// Points into the given vector, so the result is valid only while that vector lives unchanged;
// null if no entry has the id.
const ListeningPorts::ListeningProcess* Find(const std::vector<ListeningPorts::ListeningProcess>& processes,
                                             std::int64_t id)
{
    const auto hit = std::ranges::find(processes, id, &ListeningPorts::ListeningProcess::Id);
    return hit != processes.end() ? &*hit : nullptr;
}

} // namespace

TEST(ListeningPorts, FindsAnotherProcessesLoopbackListenersWithItsPathAndCommandLine)
{
    // Only Windows separates path lists with a semicolon, and there the copy needs .exe to be
    // started.
    const QString suffix = QDir::listSeparator() == u';' ? QStringLiteral(".exe") : QString();
    StandIn standIn("language_server_stand_in" + suffix, {"--app_data_dir", "antigravity"});
    ASSERT_EQ(standIn.Ports.size(), 2u);
    // The ports are sorted, so a first one above 0 proves that both sockets listen.
    ASSERT_GT(standIn.Ports.front(), 0);

    // A listener of this process on every address, which 127.0.0.1 reaches as well.
    QTcpServer own;
    ASSERT_TRUE(own.listen(QHostAddress::AnyIPv4));

    const std::vector<ListeningPorts::ListeningProcess> processes = ListeningPorts::Read();
    const ListeningPorts::ListeningProcess* child = Find(processes, standIn.Process.processId());
    if (UnderWine()) {
        // Wine's table has the sockets of every program, but no owner: all are listed under id 0.
        const ListeningPorts::ListeningProcess* unknown = Find(processes, 0);
        ASSERT_NE(unknown, nullptr);
        for (const int port : standIn.Ports)
            EXPECT_NE(std::ranges::find(unknown->Ports, port), unknown->Ports.end()) << port;
        GTEST_SKIP() << "Wine's TCP table names no owning process (docs/platforms.md)";
    }
    ASSERT_NE(child, nullptr);
    // Compares the whole list, so an extra port or another order fails as well.
    EXPECT_EQ(child->Ports, standIn.Ports);
    EXPECT_EQ(QFileInfo(child->ExecutablePath).fileName(), "language_server_stand_in" + suffix);
    EXPECT_TRUE(child->CommandLine.contains("language_server_stand_in")) << child->CommandLine.toStdString();
    EXPECT_TRUE(child->CommandLine.endsWith("--app_data_dir antigravity")) << child->CommandLine.toStdString();

    const ListeningPorts::ListeningProcess* self = Find(processes, QCoreApplication::applicationPid());
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->Ports, std::vector<int>{own.serverPort()});
    EXPECT_TRUE(std::ranges::is_sorted(processes, {}, &ListeningPorts::ListeningProcess::Id));
}

TEST(ListeningPorts, LeavesOutEndedProcessesAndListenersOnOtherAddresses)
{
    std::int64_t ended = 0;
    std::vector<int> endedPorts;
    {
        // Lives only in this block: its destructor ends the process before Read is called, so the
        // id and ports are copied out first.
        StandIn standIn("language_server_ended" + QString(QDir::listSeparator() == u';' ? ".exe" : ""), {});
        ASSERT_EQ(standIn.Ports.size(), 2u);
        ended = standIn.Process.processId();
        endedPorts = standIn.Ports;
    }
    // Reached only over IPv6, so a request to 127.0.0.1 would never get there.
    QTcpServer sixOnly;
    // False where the machine has no IPv6; the port is then left out of the check below.
    const bool six = sixOnly.listen(QHostAddress::LocalHostIPv6);

    const std::vector<ListeningPorts::ListeningProcess> processes = ListeningPorts::Read();
    EXPECT_EQ(Find(processes, ended), nullptr);
    EXPECT_EQ(Find(processes, QCoreApplication::applicationPid()), nullptr)
        << "nothing of ours listens on IPv4";
    std::vector<int> gone = endedPorts;
    if (six)
        gone.push_back(sixOnly.serverPort());
    // Looks under every process, so a stale port listed under another owner is found too.
    for (const ListeningPorts::ListeningProcess& process : processes)
        for (const int port : gone)
            EXPECT_EQ(std::ranges::find(process.Ports, port), process.Ports.end()) << port;
}
