// The usage history scanner over 500 MB of agents' session logs, against jq reading the same files: the scan
// must take at most a fifth of jq's time, in memory that does not grow with the logs' size.

#include "VorleQuib.Core/AIUsage/AIUsageHistoryScanner.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace VorleQuib;

namespace {

/// The peak resident size of this process so far, in MiB.
double PeakMiB()
{
    // The kernel keeps VmHWM as a high-water mark in kB that does not fall when memory is freed. A
    // line holding "204800 kB" after its label gives 204800 / 1024 = 200. Where the file or the
    // line is not there, the result is 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    }
    return 0;
}

/// Logs of about `megabytes`, as the agents write them: most lines are messages and tool output without usage.
QStringList Write(const QString& root, int megabytes)
{
    // One UTC timestamp, taken now, goes into all usage lines, so they are recent when the scan
    // runs.
    const QByteArray now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8();
    const QByteArray text(900, 'a');
    const QByteArray claudeUsage =
        R"({"type":"assistant","timestamp":")" + now +
        R"(","message":{"model":"claude-sonnet-5","content":[{"type":"text","text":")" + text +
        R"("}],"usage":{"input_tokens":12,"cache_read_input_tokens":40000,"cache_creation_input_tokens":900,"output_tokens":700}}})"
        "\n";
    const QByteArray claudeTool = R"({"type":"user","timestamp":")" + now +
                                  R"(","message":{"content":[{"type":"tool_result","content":")" + text + text +
                                  R"("}]}})"
                                  "\n";
    // The %1 stands for the running input total and is filled in for each line on a copy, which
    // leaves this template whole.
    const QByteArray codexCount =
        R"({"timestamp":")" + now +
        R"(","type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":{"input_tokens":%1,"output_tokens":50},"last_token_usage":{"input_tokens":1000,"cached_input_tokens":800,"output_tokens":50}}}})"
        "\n";
    const QByteArray codexItem =
        R"({"timestamp":")" + now +
        R"(","type":"response_item","payload":{"type":"function_call_output","output":")" + text + text +
        R"("}})"
        "\n";
    QStringList files;
    // The widening comes before the multiplication, as 2048 MB and more would overflow an int.
    const qint64 target = qint64(megabytes) * 1024 * 1024;
    qint64 written = 0;
    // Even files go to the claude folder and odd ones to the codex folder, the same two that main
    // gives the scanner. The size is checked only between files, so the last one may carry the
    // total past the target.
    for (int file = 0; written < target; ++file) {
        const bool claude = file % 2 == 0;
        const QString path = claude ? QStringLiteral("%1/claude/projects/p%2/s.jsonl").arg(root).arg(file)
                                    : QStringLiteral("%1/codex/sessions/2026/%2.jsonl").arg(root).arg(file);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return files;
        QByteArray chunk;
        // The codex usage lines name no model, unlike the claude ones, so it is stated once at the
        // top of the file, ahead of the first count.
        if (!claude)
            chunk += R"({"type":"turn_context","payload":{"model":"gpt-6-sol"}})"
                     "\n";
        for (int line = 0; line < 4000; ++line) {
            if (claude)
                chunk += line % 3 == 0 ? claudeUsage : claudeTool;
            else
                chunk += line % 3 == 0 ? QByteArray(codexCount).replace("%1", QByteArray::number(line * 1000))
                                       : codexItem;
        }
        out.write(chunk);
        written += chunk.size();
        files << path;
    }
    return files;
}

// The time covers starting jq as well as its reading, and jq has to be on the search path. Its
// output goes to the null device, so neither a pipe nor this process's memory holds it. In the
// filter, each // falls through to the next choice when the one before is null, and empty prints
// nothing for a line without usage.
double SecondsOfJq(const QStringList& files)
{
    QElapsedTimer clock;
    clock.start();
    QProcess jq;
    jq.setStandardOutputFile(QProcess::nullDevice());
    // The same question of every line: its usage, when it has one.
    jq.start(QStringLiteral("jq"),
             QStringList{"-c", ".message.usage // .payload.info.total_token_usage // empty"} + files);
    // The -1 removes the default limit of 30 seconds, which a long run over large logs could
    // exceed.
    jq.waitForFinished(-1);
    return clock.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 500;
    QTemporaryDir folder;
    std::printf("writing %d MB of session logs\n", megabytes);
    const QStringList files = Write(folder.path(), megabytes);
    // The same files, read from the page cache by both.
    SecondsOfJq(files.mid(0, 1));

    // Read after the logs are written, so the peak of building them is already in it. The
    // difference taken later is only what the first scan needed beyond that.
    const double before = PeakMiB();
    auto scanner =
        AIUsageHistoryScanner::ForHome(folder.path(), folder.filePath("codex"), folder.filePath("claude"));
    QElapsedTimer clock;
    clock.start();
    const AIUsageHistorySnapshot snapshot = scanner.Scan(Now());
    const double scan = clock.elapsed() / 1000.0;
    const double grown = PeakMiB() - before;
    clock.restart();
    // The same scanner goes over unchanged files, so this shows the cost of asking again. It comes
    // after the memory reading and does not count in it.
    scanner.Scan(Now());
    const double again = clock.elapsed() / 1000.0;
    const double jq = SecondsOfJq(files);

    // A provider with no entry, or with no 30-day figure, prints as 0, which shows at once that
    // its logs were not counted.
    const auto tokens = [&](AIProvider provider) {
        const auto found = snapshot.TokenCosts.find(provider);
        return found != snapshot.TokenCosts.end() ? found->second.Last30DaysTokens.value_or(0) : 0;
    };
    std::printf(
        "history scan: %.2f s for %d files (%.0f MB/s), again unchanged %.3f s; jq %.2f s: %.1f x as fast "
        "(target 5 x); peak memory grew by %.1f MiB; tokens Codex %d, Claude %d\n",
        scan, int(files.size()), megabytes / scan, again, jq, jq / scan, grown, tokens(AIProvider::Codex),
        tokens(AIProvider::Claude));
    // The exit code judges speed alone: 12 s for jq against 2 s for the scan is 6 and passes, 8 s
    // against 2 s is 4 and fails. The memory growth is only printed.
    return jq / scan >= 5 ? 0 : 1;
}
