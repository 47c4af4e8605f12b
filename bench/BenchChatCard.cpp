// A message arriving on the message card, with texts from a line to what a misbehaving peer may send, all on
// the UI thread: reading the bridge's line; the line count of its text, first and when asked again, as each
// layout of the card does; and each arrival, from the store taking it to the end of the frame that shows its
// row. Each round has a text of its own, so nothing comes from the line counts already made. Prints the median
// and the slowest times of each kind of text. Usage: BenchChatCard [ROUNDS]

#include "VorleQuib.App/Features/Chat/MessageAudioPlayer.h"
#include "VorleQuib.App/Features/Chat/MessagePresenter.h"
#include "VorleQuib.App/Features/Chat/MessageRows.h"
#include "VorleQuib.App/Features/Chat/MessageVoiceRecorder.h"
#include "VorleQuib.App/Features/Chat/MessagesStore.h"
#include "VorleQuib.App/Features/Productivity/DispatcherScheduler.h"
#include "VorleQuib.Core/Chat/WhatsAppLines.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace VorleQuib;

namespace {

struct Kind {
    const char* Name;
    QString Text;
};

QString Repeated(const QString& piece, qsizetype length)
{
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += piece;
    text.truncate(length);
    return text;
}

double Elapsed(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

void Print(const char* what, const char* kind, std::vector<double> times)
{
    std::ranges::sort(times);
    std::printf("%-28s %-34s median %9.2f ms, slowest %9.2f ms\n", what, kind, times[times.size() / 2],
                times.back());
    // The long texts may take minutes; each figure shows as soon as it is there.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir folder;
    auto settings = SettingsStore::Load(folder.filePath("settings.json"));
    DispatcherScheduler scheduler;
    WhatsAppSystem system;
    system.BridgeExists = [] { return false; };
    system.ChatAppInFront = [] { return false; };
    system.ChatAppInstalled = [] { return false; };
    WhatsAppStore connection(std::move(system), scheduler);
    connection.Start(*settings);
    MessageVoiceRecorder recorder(
        {[] { return QString(); }, [] { return false; }, [&] { return folder.filePath("Voice"); }});
    MessageAudioPlayer player;
    MessagesStore store({connection, recorder, player, scheduler, Now, [](bool) {}, {}, {}});
    MessagePresenter presenter(store, [] {});

    const ClosedPill pill{200, 32, false};
    ElementWindow window;
    auto& content = window.SetContent<Grid>();
    window.resize(480, 400);
    window.show();

    const std::vector<Kind> kinds{
        {"a line", QStringLiteral("Are we still on for lunch tomorrow?")},
        {"64 KiB of words",
         Repeated(QStringLiteral("the quick brown fox jumps over the lazy dog "), 64 * 1024)},
        {"1 MiB of words",
         Repeated(QStringLiteral("the quick brown fox jumps over the lazy dog "), 1024 * 1024)},
        {"1 MiB without a space", Repeated(QStringLiteral("x"), 1024 * 1024)},
        {"2 KiB of emoji", Repeated(QStringLiteral("😀"), 2 * 1024)},
        {"1 MiB of emoji", Repeated(QStringLiteral("😀"), 1024 * 1024)},
        // Nothing visible: the longest start that the card lays out.
        {"1 MiB of zero-width spaces", Repeated(QString(QChar(0x200B)), 1024 * 1024)},
    };
    std::int64_t id = 0;
    for (const Kind& kind : kinds) {
        std::vector<double> parsed, measured, again, arrived;
        for (int round = 0; round < rounds; ++round) {
            const QString text = QString::number(round) + kind.Text;
            // The bridge's line is read on the UI thread, where its signals arrive.
            const QString line =
                R"({"type":"message","id":"m","chat":"a@s","kind":"text","text":")" + text + "\"}";
            QElapsedTimer clock;
            clock.start();
            if (!WhatsAppBridgeLine::Parse(line))
                std::printf("the bridge's line of %s did not read\n", kind.Name);
            parsed.push_back(Elapsed(clock));
            clock.restart();
            const QString counted = text + u'.';
            MessageRows::MeasureLines(counted);
            measured.push_back(Elapsed(clock));
            // Every layout of the card asks again for each row's count.
            clock.restart();
            MessageRows::MeasureLines(counted);
            again.push_back(Elapsed(clock));

            IncomingMessage message;
            message.Id = ++id;
            message.Text = text;
            message.Date = Now();
            message.WhatsApp = {"a@s", "a@s", QString::number(id)};
            std::unique_ptr<LiveActivityViews> views = presenter.CreateViews(pill);
            content.Insert(*views->Card);
            clock.restart();
            store.Present({message, {"Ana", std::nullopt}, 1}, true);
            views->Update(pill);
            QApplication::processEvents();
            window.View().viewport()->repaint();
            arrived.push_back(Elapsed(clock));
            content.Clear();
            store.Dismiss();
            QApplication::processEvents();
        }
        Print("reading the bridge's line", kind.Name, parsed);
        Print("line count of the text", kind.Name, measured);
        Print("line count asked again", kind.Name, again);
        Print("arrival to its frame", kind.Name, arrived);
    }
    return 0;
}
