// The pictures of the widgets that the settings page's widget row shows, taken of the running program: each
// widget that can be placed in the row, in its default style and with a day's content, between two others at
// display scale 2 with the dividers on, cut out at the dividers and saved 144 pixels high as NAME.png (the
// widget's name, such as TodoList.png) into the folder that VORLEQUIB_WIDGET_MOCKS names, or beside the
// screenshots without it. tools/widget-mocks writes them into assets/WidgetMocks.
// By hand: tools/widget-mocks

#include "support/BlueZStandIn.h"
#include "support/Journey.h"
#include "support/LoopbackServer.h"
#include "support/PanelJourney.h"
#include "support/SeededData.h"
#include "support/SystemBusStandIn.h"
#include "support/UPowerDouble.h"

#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Quib/QuibEditing.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QThread>
#include <QUuid>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

constexpr double Scale = 2;
constexpr int PictureHeight = 144;
/// The widget row's height at its default two cell rows, in DIP.
constexpr double RowHeight = 125;
/// The dividers' colour (QuibView), drawn over what lies under the row.
const QColor DividerColour(0x20, 0x20, 0x22, 0x8F);

/// The settings' name of a widget: "TodoList" is "todoList".
QString SettingsName(QuibWidgetId id)
{
    QString name = NameOf(id);
    name[0] = name[0].toLower();
    return name;
}

QString OutputFolder(const Journey& journey)
{
    const QString folder = qEnvironmentVariable("VORLEQUIB_WIDGET_MOCKS");
    return folder.isEmpty() ? QFileInfo(journey.ScreenshotPath("mocks")).path() : folder;
}

/// What a divider makes of the colour under it.
QColor OverDivider(QColor under)
{
    const double alpha = DividerColour.alphaF();
    const auto blend = [&](int divider, int below) {
        return int(std::lround(divider * alpha + below * (1 - alpha)));
    };
    return QColor(blend(DividerColour.red(), under.red()), blend(DividerColour.green(), under.green()),
                  blend(DividerColour.blue(), under.blue()));
}

bool Near(QColor one, QColor other)
{
    return std::abs(one.red() - other.red()) <= 3 && std::abs(one.green() - other.green()) <= 3 &&
           std::abs(one.blue() - other.blue()) <= 3;
}

/// A divider in the picture: the columns it covers and the rows of the widget row.
struct Divider {
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
};

/// The dividers of the open panel: columns that, for a whole row's height, show the divider's colour over what
/// lies a few pixels left of them.
std::vector<Divider> Dividers(const QImage& screen)
{
    const int rowPixels = int(RowHeight * Scale);
    std::vector<Divider> found;
    for (int x = 4; x < screen.width(); ++x) {
        int run = 0;
        int best = 0;
        int bestEnd = 0;
        for (int y = 0; y < std::min(screen.height(), 1000); ++y) {
            const QColor here = screen.pixelColor(x, y);
            const QColor under = screen.pixelColor(x - 4, y);
            run = here != under && Near(here, OverDivider(under)) ? run + 1 : 0;
            if (run > best) {
                best = run;
                bestEnd = y;
            }
        }
        if (best < rowPixels * 0.9)
            continue;
        if (!found.empty() && found.back().Right == x - 1)
            found.back().Right = x;
        else
            found.push_back({x, x, bestEnd - best + 1, bestEnd});
    }
    return found;
}

/// Files of a working day for the tray, in the throw-away home, with the tray's state naming them.
void SeedTray(const QString& dataFolder)
{
    const QString folder = QDir::homePath() + "/Documents";
    QDir().mkpath(folder);
    QImage photo(QFileInfo(Journey::AppProgram()).path() + "/Assets/wallpaper.jpg");
    photo.scaledToWidth(1200, Qt::SmoothTransformation).save(folder + "/Harbour at dusk.jpg");
    QImage chart(800, 500, QImage::Format_RGB32);
    chart.fill(QColor(246, 246, 248));
    {
        QPainter painter(&chart);
        const QColor bars[] = {QColor(10, 132, 255), QColor(48, 209, 88), QColor(255, 159, 10)};
        for (int i = 0; i < 6; ++i)
            painter.fillRect(80 + i * 110, 420 - (i * 53 % 260 + 80), 70, i * 53 % 260 + 80, bars[i % 3]);
    }
    chart.save(folder + "/Sales chart.png");
    QStringList entries;
    for (const QString name : {"Harbour at dusk.jpg", "Sales chart.png"})
        entries << QString(R"({"id": "%1", "path": "%2", "addedAt": "%3", "originalName": "%4",
            "hasCustomName": false, "isLegacyStoredFile": false})")
                       .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), folder + "/" + name,
                            QDateTime::currentDateTimeUtc().toString("yyyy-MM-ddTHH:mm:ss.0000000+00:00"),
                            name);
    WriteFile(dataFolder + "/tray_state.json", ("[" + entries.join(",\n") + "]").toUtf8());
}

/// A screenshot that another program saved, as the screenshot widget previews it.
void SeedScreenshot()
{
    const QString folder = QDir::homePath() + "/Pictures/Screenshots";
    QDir().mkpath(folder);
    QImage screen(1920, 1080, QImage::Format_RGB32);
    screen.fill(QColor(32, 36, 44));
    QPainter painter(&screen);
    painter.drawImage(QRect(0, 0, 1920, 1080),
                      QImage(QFileInfo(Journey::AppProgram()).path() + "/Assets/wallpaper.jpg"));
    painter.fillRect(QRect(360, 200, 1200, 680), QColor(250, 250, 252));
    painter.fillRect(QRect(360, 200, 1200, 44), QColor(226, 228, 233));
    painter.fillRect(QRect(400, 290, 520, 28), QColor(40, 40, 46));
    for (int line = 0; line < 9; ++line)
        painter.fillRect(QRect(400, 350 + line * 48, 1120 - line % 3 * 160, 16), QColor(150, 154, 162));
    painter.end();
    screen.save(folder + "/Screenshot " + QDateTime::currentDateTime().toString("yyyy-MM-dd HH.mm.ss") +
                ".png");
}

/// The next six whole hours in Lisbon, as the forecast service gives them.
QByteArray Forecast()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QStringList times, temperatures;
    for (int i = 1; i <= 6; ++i) {
        times << QString::number((now / 3600 + i) * 3600);
        temperatures << QString::number(19 + i % 3);
    }
    return QString(R"({"timezone":"Europe/Lisbon","utc_offset_seconds":0,
        "current":{"temperature_2m":19.6,"weather_code":2,"is_day":1},
        "hourly":{"time":[%1],"temperature_2m":[%2],"weather_code":[1,2,2,3,3,61],"is_day":[1,1,1,1,1,1]},
        "daily":{"temperature_2m_max":[22],"temperature_2m_min":[13],"sunrise":[%3],"sunset":[%3]}})")
        .arg(times.join(','), temperatures.join(','))
        .arg(now / 3600 * 3600)
        .toUtf8();
}

/// Another program that copies texts, as the clipboard history then shows them: the clipboard stage under the
/// name of an everyday program, since the history names the program that copied.
void CopyTexts(const QString& folder, const QStringList& texts)
{
    const QString program = folder + "/Text Editor";
    ASSERT_TRUE(QFile::copy(Journey::TestProgram("ClipboardStage"), program));
    QProcess stage;
    stage.start(program, {});
    ASSERT_TRUE(stage.waitForStarted(10000));
    for (const QString& text : texts) {
        stage.write(("text " + text + "\n").toUtf8());
        for (int i = 0; i < 100 && !stage.canReadLine(); ++i)
            stage.waitForReadyRead(100);
        ASSERT_EQ(stage.readLine().trimmed(), "copied");
        // The history takes one copy at a time.
        QThread::msleep(700);
    }
    stage.closeWriteChannel();
    stage.waitForFinished(5000);
}

/// A minute of music with its title, artist and album, played by mpv, which publishes it as a media session.
class Player {
public:
    explicit Player(const QString& folder)
    {
        const QString song = folder + "/song.ogg";
        EXPECT_EQ(QProcess::execute("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i",
                                               "sine=frequency=440:sample_rate=8000:duration=60", "-metadata",
                                               "title=Golden Hour", "-metadata", "artist=Lena Marsh",
                                               "-metadata", "album=Coastline", song}),
                  0);
        // The album's cover beside the song, where mpv looks for it: a dusk over the sea.
        QImage cover(600, 600, QImage::Format_RGB32);
        {
            QPainter painter(&cover);
            QLinearGradient sky(0, 0, 0, 600);
            sky.setColorAt(0, QColor(255, 176, 92));
            sky.setColorAt(0.55, QColor(232, 94, 110));
            sky.setColorAt(1, QColor(64, 48, 120));
            painter.fillRect(cover.rect(), sky);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 226, 150));
            painter.drawEllipse(QPointF(300, 330), 110, 110);
            painter.fillRect(QRect(0, 380, 600, 220), QColor(40, 52, 110));
            painter.setBrush(QColor(255, 210, 140, 120));
            for (int band = 0; band < 5; ++band)
                painter.drawRoundedRect(QRectF(300 - 100 + band * 20, 400 + band * 30, 200 - band * 40, 8), 4,
                                        4);
        }
        cover.save(folder + "/cover.jpg", "JPEG", 92);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start("mpv", {"--no-config", "--script=/etc/mpv/scripts/mpris.so", "--ao=pulse", "--no-video",
                               "--really-quiet", "--loop-file=inf", song});
        EXPECT_TRUE(process_.waitForStarted());
    }
    ~Player()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }

private:
    QProcess process_;
};

/// Speakers at two thirds of their volume, as the sound server's default output, in place of the throw-away
/// desktop's null sink whose name no computer shows.
void Speakers()
{
    QProcess load;
    load.start("pactl", {"load-module", "module-null-sink", "sink_name=speakers",
                         "sink_properties=device.description=Speakers"});
    load.waitForFinished();
    QProcess::execute("pactl", {"set-default-sink", "speakers"});
    QProcess::execute("pactl", {"set-sink-volume", "speakers", "66%"});
}

/// The two widgets beside the one photographed.
std::pair<QuibWidgetId, QuibWidgetId> Neighbours(QuibWidgetId id)
{
    return {id == QuibWidgetId::Volume ? QuibWidgetId::Power : QuibWidgetId::Volume,
            id == QuibWidgetId::Timer ? QuibWidgetId::Calendar : QuibWidgetId::Timer};
}

class WidgetMocks : public testing::TestWithParam<QuibWidgetId> {};

TEST_P(WidgetMocks, ThePictureOfTheWidget)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "the pictures are taken of the Linux program; both systems ship the same";
    const QuibWidgetId id = GetParam();
    const auto [left, right] = Neighbours(id);
    LoopbackServer weather;
    weather.Answer("/v1/forecast", {.Body = Forecast()});
    weather.Answer("/v1/air-quality", {.Body = R"({"current":{"us_aqi":24}})"});
    // The coding agent's plan, five hours' window a quarter used, resetting in three hours.
    weather.Answer("/backend-api/wham/usage",
                   {.Body = QString(R"({"rate_limit":{"primary_window":{"used_percent":25,
                        "limit_window_seconds":18000,"reset_at":%1},
                        "secondary_window":{"used_percent":60,"limit_window_seconds":604800}}})")
                                .arg(QDateTime::currentSecsSinceEpoch() + 3 * 3600)
                                .toUtf8()});
    const QString base = weather.Address().toString();
    const SeededData data(
        QString(R"("quibSettings": {"enabledWidgets": ["%1", "%2", "%3"], "showDividers": true},
        "networkWidgetSettings": {"pingHost": "127.0.0.1"},
        "serviceAddresses": {"weatherForecast": "%4", "weatherAirQuality": "%4", "weatherGeocoding": "%4",
            "weatherReverseGeocoding": "%4", "aiUsageCodex": "%4", "aiUsageClaude": "%4", "aiUsageCopilot": "%4",
            "aiUsageZai": "%4", "aiUsageCursor": "%4"},
        "weatherWidgetSettings": {"unit": "celsius", "locationMode": "custom",
            "customPlace": {"name": "Lisbon", "detail": "Lisbon, Portugal", "latitude": 38.7223,
                "longitude": -9.1393}})")
            .arg(SettingsName(left), SettingsName(id), SettingsName(right), base));
    std::optional<Player> player;
    // A laptop's battery and a headset for the power widget.
    std::optional<UPowerDouble> power;
    std::optional<Testing::SystemBusStandIn> profiles;
    std::optional<Testing::BlueZStandIn> bluetooth;
    if (id == QuibWidgetId::Power) {
        power.emplace();
        profiles.emplace("net.hadess.PowerProfiles", "power_profiles_daemon");
        bluetooth.emplace();
        power->SetBattery(72, 2, 4 * 3600 + 20 * 60);
        power->SetOnBattery(true);
        const QString headset = bluetooth->AddPaired("11:22:33:44:55:66", "Aria Headset", 0x240404);
        bluetooth->Connect("11:22:33:44:55:66");
        bluetooth->SetBattery(headset, 64);
    }
    Speakers();
    if (id == QuibWidgetId::Tray)
        SeedTray(data.Folder());
    if (id == QuibWidgetId::Screenshot)
        SeedScreenshot();
    if (id == QuibWidgetId::Media)
        player.emplace(data.Home());

    // A made-up sign-in of the coding agent, whose plan the AI usage widget shows.
    const QString codex = data.Home() + "/codex";
    WriteFile(codex + "/auth.json", R"({"tokens":{"access_token":"made-up-token"}})");

    Journey journey({.Environment = {{"CODEX_HOME", codex}}, .Scale = Scale, .DataHome = data.Home()});
    ASSERT_TRUE(journey.WaitForLog("island loaded ")) << LogOf(journey);
    if (id == QuibWidgetId::Media) {
        ASSERT_TRUE(journey.WaitForLog("media: now mpv|Golden Hour")) << LogOf(journey);
    }
    if (id == QuibWidgetId::Clipboard)
        CopyTexts(data.Home(), {"https://example.com/reports/2026/q4-summary",
                                "Meet at 3 pm by the north entrance", "ana.pereira@example.com"});
    OpenPanel(journey);
    ASSERT_TRUE(journey.WaitFor([&] { return LastMotionEndedOpen(journey); })) << LogOf(journey);
    if (id == QuibWidgetId::TodoList)
        AddToDos(journey, {"Send the quarterly report", "Book the dentist", "Review the settings search"});
    if (id == QuibWidgetId::Notes) {
        journey.Click("Note");
        journey.Type("Call the plumber about the kitchen tap. Buy oat milk, lemons and coffee.");
        journey.Keys("Escape");
    }
    if (id == QuibWidgetId::AiUsage) {
        ASSERT_TRUE(journey.WaitFor([&] { return weather.Count("/backend-api/wham/usage") > 0; }))
            << LogOf(journey);
    }
    if (id == QuibWidgetId::Weather) {
        ASSERT_TRUE(journey.WaitFor([&] { return weather.Count("/v1/forecast") > 0; })) << LogOf(journey);
    }
    if (testing::Test::HasFatalFailure())
        return;
    // The pointer rests on the widget to the left, so that nothing of the one photographed is lit by it.
    std::vector<Divider> dividers = Dividers(journey.Screenshot("open"));
    ASSERT_EQ(dividers.size(), 2u) << "the dividers beside " << NameOf(id).toStdString() << " were not found";
    journey.MoveTo({dividers[0].Left - 40, (dividers[0].Top + dividers[0].Bottom) / 2});
    // The statistics' graphs fill over some seconds.
    journey.WaitFor([] { return false; }, id == QuibWidgetId::Pulse ? 12s : 2s);
    const QImage screen = journey.Screenshot(NameOf(id));
    dividers = Dividers(screen);
    ASSERT_EQ(dividers.size(), 2u) << "the dividers moved under the pointer";
    const Divider& before = dividers[0];
    const Divider& after = dividers[1];
    const QRect cell(QPoint(before.Right + 1, before.Top), QPoint(after.Left - 1, before.Bottom));
    const QImage picture = screen.copy(cell)
                               .scaledToHeight(PictureHeight, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_RGB32);
    const QString folder = OutputFolder(journey);
    QDir().mkpath(folder);
    ASSERT_TRUE(picture.save(folder + "/" + NameOf(id) + ".png", "PNG", 9)) << folder.toStdString();
}

/// The settings page's widget row with the pictures in its chips, at display scales 1 and 1.5, for a person to
/// look over: every widget that has a picture in one of the rows.
class WidgetMocksInSettings : public testing::TestWithParam<double> {};

TEST_P(WidgetMocksInSettings, TheRowsChipsShowThePictures)
{
    const double scale = GetParam();
    const std::vector<std::pair<QString, QString>> rows{
        {"default", ""},
        {"calendar-shortcuts-mirror-notes-clipboard",
         R"("enabledWidgets": ["calendar", "shortcuts", "mirror", "notes", "clipboard"])"},
        {"weather-tray-volume-screenshot", R"("enabledWidgets": ["weather", "tray", "volume", "screenshot"])"},
        {"pulse-network-power-aiusage", R"("enabledWidgets": ["pulse", "network", "power", "aiUsage"])"},
        {"media-timer-todolist-quickapps-activity",
         R"("enabledWidgets": ["media", "timer", "todoList", "quickApps", "activity"])"},
    };
    for (const auto& [name, settings] : rows) {
        const SeededData data(R"("quibSettings": {)" + settings + "}");
        Journey journey({.Arguments = {"--settings:Quib"}, .Scale = scale, .DataHome = data.Home()});
        journey.Get("VorleQuib Settings");
        ASSERT_TRUE(journey.Find("Your Widgets")) << LogOf(journey);
        journey.WaitFor([] { return false; }, 2s);
        journey.Screenshot(name + "@" + QString::number(scale));
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, WidgetMocksInSettings, testing::Values(1.0, 1.5),
                         [](const testing::TestParamInfo<double>& info) {
                             return info.param == 1.0 ? std::string("Scale1") : std::string("Scale1_5");
                         });

INSTANTIATE_TEST_SUITE_P(Offered, WidgetMocks, testing::ValuesIn(QuibEditing::Offered()),
                         [](const testing::TestParamInfo<QuibWidgetId>& info) {
                             return NameOf(info.param).toStdString();
                         });

} // namespace
