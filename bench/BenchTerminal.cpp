// The terminal printing a large file, as the workspace shows it: the shared session reads a shell's output from
// a real pseudo console and hands it, in the screen's own messages, to a terminal screen in a window. Prints
// how long the output took, the longest time the UI thread went without turning, and the peak of memory. Usage:
// BenchTerminal FILE

#include "VorleQuib.App/Features/Terminal/Screen/TerminalScreen.h"
#include "VorleQuib.App/Features/Terminal/TerminalSession.h"
#include "VorleQuib.Core/Json/Json.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace VorleQuib;

namespace {

const QByteArray Marker = "<<end of the benchmark>>";

/// The highest resident memory of this process so far, in MB.
double PeakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: BenchTerminal FILE\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir folder;
    auto store = SettingsStore::Load(folder.filePath("settings.json"));
    TerminalSettings settings;
    settings.Enabled = true;
    store->Set<TerminalSettings>("terminalSettings", settings);

    TerminalSession session([file](PseudoConsoleStart start, int columns, int rows) {
        start.Executable = "/bin/sh";
        start.Arguments = {"-c", "cat \"$0\"; printf '" + QString::fromLatin1(Marker) + "'", file};
        return PseudoConsole::Start(start, columns, rows);
    });
    session.Initialize(*store);

    ElementWindow window;
    auto& screen = window.SetContent<Grid>().Add<TerminalScreen>();
    window.resize(680, 300);

    QElapsedTimer clock;
    double longestStall = 0, stallAt = 0, longestPost = 0;
    qint64 lastTurn = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(2);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (double(now - lastTurn) / 1e6 > longestStall) {
            longestStall = double(now - lastTurn) / 1e6;
            stallAt = double(now) / 1e9;
        }
        lastTurn = now;
    });

    qint64 received = 0;
    QByteArray tail;
    QObject::connect(&session, &TerminalSession::Output, [&](const QByteArray& chunk) {
        if (received == 0) {
            // The stalls count from the first output on: the window's first frame is not the printing's.
            lastTurn = clock.nsecsElapsed();
            probe.start();
        }
        received += chunk.size();
        QElapsedTimer post;
        post.start();
        struct Report {
            QElapsedTimer& Timer;
            double& Longest;
            ~Report() { Longest = std::max(Longest, double(Timer.nsecsElapsed()) / 1e6); }
        } report{post, longestPost};
        screen.Post(QString::fromLatin1("{\"t\":\"out\",\"d\":\"" + chunk.toBase64() + "\"}"));
        tail = (tail + chunk).right(Marker.size() + 64);
        if (tail.contains(Marker)) {
            const double seconds = double(clock.nsecsElapsed()) / 1e9;
            std::printf(
                "%.3f s for %lld bytes; longest UI stall %.1f ms (ending at %.2f s); peak memory %.1f MB; "
                "longest hand-over to the screen %.1f ms\n",
                seconds, static_cast<long long>(received), longestStall, stallAt, PeakMegabytes(), longestPost);
            std::fflush(stdout);
            application.exit(0);
        }
    });
    screen.OnMessage([&](const QString& message) {
        const Json json = Json::TryParse(message.toStdString()).value_or(Json());
        if (json["t"].AsString() == "ready") {
            clock.start();
            session.ViewVisible(true);
            session.Attach(int(*json["cols"].AsInteger()), int(*json["rows"].AsInteger()));
        } else if (json["t"].AsString() == "data") {
            session.Send(QByteArray(json["d"].AsString()->data(), qsizetype(json["d"].AsString()->size())));
        }
    });
    window.show();
    const int code = application.exec();
    session.Shutdown();
    return code;
}
