// The statistics, network and power widgets in the program as a user meets them: the default panel with the
// statistics widget following a busy program and stopping when the panel closes, the detailed style with the
// busy program first and the style kept over a restart, the network widget's speeds, ping and menu, and the
// power widget with a battery, a headset and the power mode.

#include "support/BlueZStandIn.h"
#include "support/Journey.h"
#include "support/SeededData.h"
#include "support/SystemBusStandIn.h"
#include "support/UPowerDouble.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

using namespace VorleQuib;

namespace {

std::string LogOf(const Journey& journey)
{
    return journey.Log().join('\n').toStdString();
}

using Testing::SeededData;

/// Programs that keep a processor busy until the test ends.
class BusyPrograms {
public:
    explicit BusyPrograms(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto& program = *programs_.emplace_back(std::make_unique<QProcess>());
            program.setStandardOutputFile(QProcess::nullDevice());
            program.start("yes", {});
            EXPECT_TRUE(program.waitForStarted());
        }
    }
    ~BusyPrograms()
    {
        for (auto& program : programs_) {
            program->kill();
            program->waitForFinished();
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> programs_;
};

/// The element once it has stopped moving: the panel springs open.
AccessibleElement Settled(Journey& journey, const QString& name)
{
    AccessibleElement element = journey.Get(name);
    for (int look = 0; look < 20; ++look) {
        std::optional<AccessibleElement> again;
        journey.WaitFor([&] { return (again = journey.Get(name))->Bounds != element.Bounds; }, 300ms);
        if (!again || again->Bounds == element.Bounds)
            break;
        element = *again;
    }
    return element;
}

/// The program on `dataHome` (a fresh one when empty). Under Wine it opens its panel at the start without
/// taking the foreground: its own click-to-open loses the panel to Wine's activation (docs/platforms.md).
JourneyOptions Options(const QString& dataHome = {})
{
    return {.Arguments = Journey::UnderWine() ? QStringList{"--open"} : QStringList{}, .DataHome = dataHome};
}

/// Opens the panel by clicking the closed shape, coming from beside it, and waits for `shown`.
AccessibleElement OpenPanel(Journey& journey, const QString& shown)
{
    if (!journey.WaitForLog("island loaded "))
        throw std::runtime_error("the overlay's content never loaded: " + LogOf(journey));
    if (Journey::UnderWine()) {
        const auto found = journey.Find(shown);
        if (!found)
            throw std::runtime_error(("the panel did not show " + shown).toStdString() + "\n" + LogOf(journey));
        return *found;
    }
    const QImage screen = journey.Screenshot("closed");
    const QPoint top(screen.width() / 2, 4);
    // A click that comes while the machine is busy may be taken as the start of a drag: try again.
    std::optional<AccessibleElement> found;
    for (int attempt = 0; attempt < 3 && !found; ++attempt) {
        journey.MoveTo(top + QPoint(-2, 0));
        journey.Click(top);
        found = journey.Find(shown, 8s);
    }
    if (!found) {
        journey.Screenshot("not-open");
        throw std::runtime_error(("the panel did not show " + shown).toStdString() + "\n" + LogOf(journey));
    }
    return Settled(journey, shown);
}

void ClosePanel(Journey& journey)
{
    journey.MoveTo({200, 900});
    journey.Click(QPoint(200, 900));
}

/// The figures shown inside `area` whose text matches `pattern`, as numbers, from left to right.
std::vector<int> Figures(Journey& journey, const QRect& area, const QString& pattern)
{
    const QRegularExpression figure(pattern);
    std::vector<std::pair<int, int>> found;
    for (const AccessibleElement& element : journey.Elements()) {
        const QRegularExpressionMatch match = figure.match(element.Name);
        if (match.hasMatch() && area.intersects(element.Bounds))
            found.emplace_back(element.Bounds.left(), match.captured(1).toInt());
    }
    std::sort(found.begin(), found.end());
    std::vector<int> figures;
    for (const auto& [left, value] : found)
        figures.push_back(value);
    return figures;
}

int Count(const Journey& journey, const QString& line)
{
    return int(journey.Log().filter(line).size());
}

/// The highest row inside `area` that holds a pixel near `colour`: where a chart drawn in it reaches.
std::optional<int> TopOfColour(const QImage& screen, const QRect& area, const QColor& colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel(screen.pixel(x, y));
            if (std::abs(pixel.red() - colour.red()) < 40 && std::abs(pixel.green() - colour.green()) < 40 &&
                std::abs(pixel.blue() - colour.blue()) < 40)
                return y;
        }
    return std::nullopt;
}

/// A settings document written by the program itself, as text.
QString SettingsText(const QString& dataFolder)
{
    QFile file(dataFolder + "/settings.json");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

/// Scrolls the settings page until the element lies well inside its window, or the page ends, and clicks it.
void ScrollAndClick(Journey& journey, const QString& name)
{
    QRect bounds = journey.Get(name).Bounds;
    for (int turn = 0; turn < 20 && bounds.bottom() > 860; ++turn) {
        journey.Scroll({1100, 600}, 3);
        const QRect before = bounds;
        journey.WaitFor([&] { return (bounds = journey.Get(name).Bounds) != before; }, 1s);
        if (bounds == before)
            break;
    }
    journey.Click(bounds.center());
}

/// The widget panel's page of the settings window, where widgets are added and their options chosen.
JourneyOptions PanelSettings(const QString& dataHome)
{
    return {.Arguments = {"--settings:Quib"}, .DataHome = dataHome};
}

} // namespace

TEST(Statistics, FollowABusyProgramWhileShownAndStopWithThePanel)
{
    Journey journey(Options());
    const AccessibleElement widget = OpenPanel(journey, "Pulse");
    ASSERT_TRUE(journey.WaitForLog("pulse: sampling every 2 s")) << LogOf(journey);
    // The processor's figure needs two samples: the second comes 0.6 s after the first.
    ASSERT_TRUE(journey.WaitFor([&] { return !Figures(journey, widget.Bounds, "^(\\d+)%$").empty(); }, 5s))
        << LogOf(journey);
    journey.Screenshot("cards");

    const int processors = std::max(1, QThread::idealThreadCount());
    const BusyPrograms busy(processors);
    EXPECT_TRUE(journey.WaitFor(
        [&] {
            const std::vector<int> figures = Figures(journey, widget.Bounds, "^(\\d+)%$");
            return !figures.empty() && figures.front() >= 80;
        },
        15s))
        << "the processor's figure did not climb";
    // The processor's card is the left half; its chart fills the card below the figures, and its newest
    // values reach up near the chart's top.
    const QRect chart(widget.Bounds.left(), widget.Bounds.top() + widget.Bounds.height() * 2 / 5,
                      widget.Bounds.width() / 2, widget.Bounds.height() * 3 / 5 - 4);
    const QColor processorColour(0x87, 0xE3, 0xA3);
    std::optional<int> reached;
    EXPECT_TRUE(journey.WaitFor(
        [&] {
            reached = TopOfColour(journey.Screenshot("busy"), chart, processorColour);
            return reached && *reached < chart.top() + chart.height() / 3;
        },
        15s))
        << "the chart did not climb: it reaches " << (reached ? *reached - chart.top() : -1) << " of "
        << chart.height();

    // A panel opened without the foreground under Wine is not closed by a click elsewhere.
    if (Journey::UnderWine())
        return;
    ClosePanel(journey);
    EXPECT_TRUE(journey.WaitForLog("pulse: sampling stopped")) << LogOf(journey);
    const int starts = Count(journey, "pulse: sampling every");
    journey.WaitFor([] { return false; }, 3s);
    EXPECT_EQ(Count(journey, "pulse: sampling every"), starts) << "sampling went on while hidden";
}

TEST(Statistics, DetailedStyleChosenInTheSettingsIsWiderListsTheBusyProgramAndStays)
{
    const SeededData data("");
    {
        // Chosen as a person does: the widget's options in the panel's settings page.
        Journey settings(PanelSettings(data.Home()));
        ScrollAndClick(settings, "Pulse widget");
        ScrollAndClick(settings, "Detailed");
        EXPECT_TRUE(settings.WaitFor([&] {
            return SettingsText(settings.DataFolder()).contains(QRegularExpression(R"("style":\s*"detailed")"));
        })) << SettingsText(settings.DataFolder()).toStdString();
        settings.Screenshot("chosen");
    }
    if (Journey::UnderWine()) {
        Journey journey(Options(data.Home()));
        OpenPanel(journey, "Pulse");
        journey.Screenshot("detailed");
        GTEST_SKIP()
            << "under Wine the panel that the program opens at its start closes again before it settles "
               "(it has no foreground), so its width cannot be measured";
    }
    double cardsWidth = 0;
    {
        Journey cards(Options());
        cardsWidth = OpenPanel(cards, "Pulse").Bounds.width();
    }
    // One on each processor, so that the program outweighs whatever else the machine runs.
    const BusyPrograms busy(std::max(1, QThread::idealThreadCount()));
    // The start after the choice shows the style: the program kept it.
    Journey journey(Options(data.Home()));
    const AccessibleElement widget = OpenPanel(journey, "Pulse");
    EXPECT_NEAR(widget.Bounds.width() / cardsWidth, 1.5, 0.08) << "from 200 to 300 wide, less the paddings";
    EXPECT_TRUE(journey.WaitFor([&] { return !Figures(journey, widget.Bounds, "^Yes (\\d+)%$").empty(); }, 10s))
        << "the busy program is not among the chips";
    EXPECT_TRUE(journey.WaitFor(
        [&] {
            const std::vector<int> chips = Figures(journey, widget.Bounds, "^\\S+ (\\d+)%$");
            const std::vector<int> yes = Figures(journey, widget.Bounds, "^Yes (\\d+)%$");
            return !chips.empty() && !yes.empty() && chips.front() == yes.front();
        },
        10s))
        << "the busy program is not the first chip";
    journey.Screenshot("detailed");
}

namespace {

/// What a command printed.
QString Output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

/// The processors' busy share that top reports over half a second, in percent.
double TopBusy()
{
    // The first of top's reports counts from the machine's start; the second covers the interval.
    const QStringList lines = Output("top", {"-b", "-n", "2", "-d", "0.5"}).split('\n').filter("%Cpu(s):");
    static const QRegularExpression idle(R"(([\d.]+)\s*id)");
    const QRegularExpressionMatch match = idle.match(lines.value(lines.size() - 1));
    return match.hasMatch() ? 100 - match.captured(1).toDouble() : -1;
}

/// The memory in use as free reports it (all but what is available), in percent.
double FreeUsed()
{
    const QStringList memory =
        Output("free", {"-b"}).split('\n').filter(QRegularExpression("^Mem:")).value(0).simplified().split(' ');
    const double total = memory.value(1).toDouble(), available = memory.value(6).toDouble();
    return total > 0 ? (total - available) / total * 100 : -1;
}

/// The system drive's use as df reports it, in percent.
double DfUsed()
{
    return Output("df", {"--output=pcent", "/"}).split('\n').value(1).remove('%').trimmed().toDouble();
}

} // namespace

TEST(Statistics, FiguresAgreeWithTopFreeAndDf)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "top, free and df read this machine's Linux; under Wine the counters tests compare the "
                        "Windows readers with the system's own calls";
    // The processor busy throughout, so that the two samplings, a moment apart, see the same load.
    const BusyPrograms busy(std::max(1, QThread::idealThreadCount()));
    // The two cards' figures with the metrics chosen for them, once both show; and a picture.
    const auto cards = [](const QString& left, const QString& right, const auto& compare) {
        const SeededData data(
            QString(R"("pulseWidgetSettings": {"leftCard": "%1", "rightCard": "%2"})").arg(left, right));
        Journey journey(Options(data.Home()));
        const AccessibleElement widget = OpenPanel(journey, "Pulse");
        std::vector<int> figures;
        ASSERT_TRUE(journey.WaitFor([&] {
            return (figures = Figures(journey, widget.Bounds, "^(\\d+)%$")).size() == 2;
        })) << LogOf(journey);
        journey.Screenshot(left + "-and-" + right);
        compare(figures[0], figures[1]);
    };
    cards("cpu", "ram", [](int processor, int memory) {
        EXPECT_NEAR(processor, TopBusy(), 15) << "the processor against top";
        EXPECT_NEAR(memory, FreeUsed(), 3) << "the memory against free";
    });
    // df rounds its share up, the widget to the nearest.
    cards("disk", "ram",
          [](int disk, int) { EXPECT_NEAR(disk, DfUsed(), 1) << "the system drive against df"; });
}

namespace {

QString AskSystemBus(const QStringList& arguments)
{
    QProcess ask;
    ask.start("dbus-send", QStringList{"--system", "--print-reply"} + arguments);
    ask.waitForFinished(5000);
    return QString::fromUtf8(ask.readAllStandardOutput());
}

} // namespace

TEST(Network, ShowsSpeedsPingAndAddressAndReadsOfflineInRed)
{
    const SeededData data(R"("quibSettings": {"enabledWidgets": ["power"]},
                             "networkWidgetSettings": {"pingHost": "127.0.0.1"})");
    {
        // Added as a person adds it: from the panel's settings page.
        Journey settings(PanelSettings(data.Home()));
        ScrollAndClick(settings, "Add the Network widget");
        EXPECT_TRUE(settings.WaitFor([&] {
            return SettingsText(settings.DataFolder())
                .contains(QRegularExpression(R"("enabledWidgets":\s*\[\s*"power",\s*"network")"));
        })) << SettingsText(settings.DataFolder()).toStdString();
        settings.Screenshot("added");
    }
    {
        Journey journey(Options(data.Home()));
        const AccessibleElement widget = OpenPanel(journey, "Network");
        // Without NetworkManager the default route stands for the connection; the ping goes to loopback.
        if (!Journey::UnderWine()) {
            EXPECT_TRUE(journey.WaitFor([&] {
                return !Figures(journey, widget.Bounds, "^(\\d+) ms$").empty();
            })) << "no ping in ms\n"
                << LogOf(journey);
            EXPECT_TRUE(journey.WaitFor([&] {
                return !Figures(journey, widget.Bounds, "^(\\d+)\\.\\d$|^(\\d+)$").empty();
            })) << "no speeds";
        }
        journey.Screenshot("connected");
        if (Journey::UnderWine())
            return;
        // The menu is the system's kind, outside the element tree: it opens at the pointer, where its first row
        // is found by its dark pixels, and copies the address.
        const QPoint at = widget.Centre();
        const QColor before = journey.Screenshot("before-menu").pixelColor(at.x() + 60, at.y() + 14);
        journey.RightClick(at);
        const auto menuShown = [&] {
            return journey.Screenshot("menu").pixelColor(at.x() + 60, at.y() + 14) != before;
        };
        ASSERT_TRUE(journey.WaitFor(menuShown, 10s)) << "no menu";
        journey.Click(at + QPoint(60, 14));
        static const QRegularExpression address("^\\d+\\.\\d+\\.\\d+\\.\\d+$");
        EXPECT_TRUE(journey.WaitFor([&] {
            return address.match(QGuiApplication::clipboard()->text()).hasMatch();
        })) << "no address on the clipboard: "
            << QGuiApplication::clipboard()->text().toStdString();
    }
    if (Journey::UnderWine())
        return;

    // NetworkManager with nothing connected.
    const Testing::SystemBusStandIn manager("org.freedesktop.NetworkManager", "networkmanager");
    Journey journey(Options(data.Home()));
    const AccessibleElement widget = OpenPanel(journey, "Network");
    std::optional<AccessibleElement> dot;
    EXPECT_TRUE(journey.WaitFor([&] {
        int offline = 0;
        for (const AccessibleElement& element : journey.Elements()) {
            if (!widget.Bounds.intersects(element.Bounds))
                continue;
            offline += element.Name == "Offline" ? 1 : 0;
            if (element.Name == "\u25CF")
                dot = element;
        }
        return offline >= 2 && dot;
    })) << "the widget does not read offline\n"
        << LogOf(journey);
    const QImage screen = journey.Screenshot("offline");
    ASSERT_TRUE(dot);
    // The dot's brightest pixel is its colour.
    QColor colour;
    for (int y = dot->Bounds.top(); y <= dot->Bounds.bottom(); ++y)
        for (int x = dot->Bounds.left(); x <= dot->Bounds.right(); ++x)
            if (QColor(screen.pixel(x, y)).red() > colour.red())
                colour = QColor(screen.pixel(x, y));
    EXPECT_GT(colour.red(), 200);
    EXPECT_LT(colour.green(), 140) << "the dot is not red";
}

TEST(Power, ShowsALowBatteryAHeadsetAndSwitchesTheMode)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "the Windows build asks the power manager, device enumeration and powrprof, which Wine "
                        "lacks; the stand-ins here are Linux services";
    UPowerDouble power;
    const Testing::SystemBusStandIn profiles("net.hadess.PowerProfiles", "power_profiles_daemon");
    Testing::BlueZStandIn bluetooth;
    power.SetBattery(19, 2, 5700);
    power.SetOnBattery(true);
    const QString headset = bluetooth.AddPaired("11:22:33:44:55:66", "Aria Headset", 0x240404);
    bluetooth.Connect("11:22:33:44:55:66");
    bluetooth.SetBattery(headset, 64);

    const SeededData data(R"("quibSettings": {"enabledWidgets": ["power"]})");
    // A settings program of the test's own, which notes every page it is asked for.
    QTemporaryDir bin;
    const QString opened = bin.filePath("settings-pages");
    {
        QFile program(bin.filePath("gnome-control-center"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write(("#!/bin/sh\necho \"$@\" >> '" + opened + "'\n").toUtf8());
        program.close();
        program.setPermissions(program.permissions() | QFile::ExeOwner);
    }
    JourneyOptions options = Options(data.Home());
    options.Environment = {{"PATH", bin.path() + ":" + qEnvironmentVariable("PATH")}};
    Journey journey(options);
    const AccessibleElement widget = OpenPanel(journey, "Power");
    const auto shows = [&](const QString& text) {
        return journey.WaitFor([&] {
            for (const AccessibleElement& element : journey.Elements())
                if (element.Name == text && widget.Bounds.intersects(element.Bounds))
                    return true;
            return false;
        });
    };
    EXPECT_TRUE(shows("19%")) << LogOf(journey);
    EXPECT_TRUE(shows("1 h 35 min left"));
    EXPECT_TRUE(shows("Aria Headset")) << LogOf(journey);
    EXPECT_TRUE(shows("64%"));
    const QImage screen = journey.Screenshot("battery-and-headset");
    // Below a fifth on battery the glyph beside the figure turns orange.
    const QRect level = journey.Get("19%").Bounds;
    const QRect glyph(widget.Bounds.left(), level.top(), level.left() - widget.Bounds.left(), level.height());
    EXPECT_TRUE(TopOfColour(screen, glyph, QColor(255, 179, 92))) << "the battery glyph is not orange";

    journey.Click("Performance");
    EXPECT_TRUE(journey.WaitFor([] {
        return AskSystemBus({"--dest=net.hadess.PowerProfiles", "/net/hadess/PowerProfiles",
                             "org.freedesktop.DBus.Properties.Get", "string:net.hadess.PowerProfiles",
                             "string:ActiveProfile"})
            .contains("performance");
    })) << "the system's mode did not change";
    journey.Screenshot("performance");
    // A settings page would have been asked of the settings program by now.
    journey.WaitFor([&] { return QFile::exists(opened); }, 2s);
    EXPECT_FALSE(QFile::exists(opened)) << "a settings page was opened";
}
