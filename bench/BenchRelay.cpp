// Measures a hook call through the relay, from starting it to its end, against starting a program that does
// nothing; the program's end of the pipe answers every call at once, as it does for all but permission
// requests.

#include "VorleQuib.Platform/AgentPipe/AgentBridgeServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Milliseconds from start to end of one run.
double Time(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    process.waitForStarted();
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished();
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 200;
    const QString folder = QCoreApplication::applicationDirPath();
    QString empty = folder + "/BenchEmpty";
    QString relay = folder + "/../app/Calvetra/Calvetra";
#ifdef _WIN32
    empty += ".exe";
    relay += ".exe";
#endif
    int calls = 0;
    VorleQuib::AgentBridgeServer server(VorleQuib::AgentPipe::Name(),
                                        [&](std::shared_ptr<VorleQuib::ICalvetraConnection> call) {
                                            ++calls;
                                            call->Release();
                                        });
    server.Start();
    const QByteArray event =
        R"({"hook_event_name":"PreToolUse","session_id":"bench","tool_name":"Bash","tool_input":{"command":"make"}})";
    std::vector<double> floor, round;
    for (int run = 0; run < runs; ++run) {
        floor.push_back(Time(empty, {}, {}));
        round.push_back(Time(relay, {"claude"}, event));
    }
    const double ratio = Median(round) / Median(floor);
    std::printf(
        "  hook round trip   %.2f ms against %.2f ms for an empty program: %.2f x (target within 3 x)%s\n",
        Median(round), Median(floor), ratio, ratio <= 3 ? "" : "  <- over");
    std::printf("  calls received    %d of %d\n", calls, runs);
    return calls == runs ? 0 : 1;
}
