// The shortcuts widget as a person uses it: quick tiles that follow the computer's radios and switch them, a
// settings page where a switch cannot move, and launch tiles added in the widget's options that start their
// program in its own folder, or only log when their target is gone.

#include "ActivityJourney.h"
#include "support/Journey.h"
#include "support/NetworkManagerStandIn.h"
#include "support/PanelJourney.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

/// A program of the test's own that writes into `file` where it started and what it was given.
QString Script(const QString& path, const QString& body)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return path;
}

QString Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

/// The fill of a tile, sampled inside its left edge, clear of the icon and label, and of the pointer's tip.
QColor Fill(Journey& journey, const QString& name, const QString& shot)
{
    // The tile, not its label of the same name.
    QRect bounds = journey.Get(name).Bounds;
    for (const AccessibleElement& element : journey.Elements())
        if (element.Name == name &&
            element.Bounds.width() * element.Bounds.height() > bounds.width() * bounds.height())
            bounds = element.Bounds;
    journey.MoveTo({bounds.left() + 2, bounds.bottom() + 12});
    const QImage screen = journey.Screenshot(shot);
    return QColor(screen.pixel(bounds.left() + 6, bounds.center().y()));
}

bool IsBlue(const QColor& colour)
{
    return colour.blue() > 200 && colour.red() < 60;
}

bool IsDark(const QColor& colour)
{
    return colour.value() < 60;
}

const QByteArray QuickSettings = R"({
  "quibSettings": {"enabledWidgets": ["shortcuts"]},
  "shortcutsWidgetSettings": {"size": {"width": {"value": 6}, "height": {"value": 2}},
                              "shortcutButtonWidth": {"value": 2}, "quickActions": ["wifi", "bluetooth"]}
})";

/// The open panel with the tiles, on a desktop whose settings program writes the pages it is asked for into
/// `opened`.
JourneyOptions OpenTiles(const QTemporaryDir& home, const QTemporaryDir& bin, const QString& opened)
{
    Script(bin.filePath("gnome-control-center"), "echo \"$@\" >> '" + opened + "'");
    return {.Arguments = {"--open"},
            .Environment = {{"PATH", bin.path() + ":" + qEnvironmentVariable("PATH")}},
            .DataHome = Seeded(home, QuickSettings)};
}

} // namespace

TEST(QuickTiles, FollowTheWirelessSwitchAndOpenSettingsWhereNoRadioIs)
{
    QTemporaryDir home, bin;
    if (Journey::UnderWine()) {
        // Wine has no radio class (the translation is tried against a double): the tiles read off.
        Journey journey({.Arguments = {"--open"}, .DataHome = Seeded(home, QuickSettings)});
        ASSERT_TRUE(journey.Find("Wi-Fi")) << LogOf(journey);
        ASSERT_TRUE(journey.WaitForLog("quick actions: radios unavailable: ")) << LogOf(journey);
        SettledScreenshot(journey, "tiles");
        journey.Click("Wi-Fi");
        EXPECT_TRUE(IsDark(Fill(journey, "Wi-Fi", "wifi-off")));
        return;
    }
    Testing::NetworkManagerStandIn network(true);
    const QString opened = bin.filePath("settings-pages");
    Journey journey(OpenTiles(home, bin, opened));
    ASSERT_TRUE(journey.Find("Wi-Fi")) << journey.Log().join('\n').toStdString();
    ASSERT_TRUE(journey.WaitFor([&] { return IsBlue(Fill(journey, "Wi-Fi", "wifi-on")); }))
        << journey.Log().join('\n').toStdString();

    journey.Click("Wi-Fi");
    ASSERT_TRUE(journey.WaitFor([&] { return !network.WirelessEnabled(); }));
    EXPECT_TRUE(journey.WaitFor([&] { return IsDark(Fill(journey, "Wi-Fi", "wifi-off")); }));
    EXPECT_TRUE(journey.WaitForLog("quick action radio WiFi -> Off: ok"));

    network.SetWirelessEnabled(true);
    EXPECT_TRUE(journey.WaitFor([&] { return IsBlue(Fill(journey, "Wi-Fi", "wifi-on-outside")); }));

    // This desktop has no Bluetooth adapter: the tap opens the desktop's Bluetooth settings instead.
    journey.Click("Bluetooth");
    EXPECT_TRUE(journey.WaitFor([&] { return Read(opened) == "bluetooth"; })) << Read(opened).toStdString();
    const QColor bluetooth = Fill(journey, "Bluetooth", "bluetooth");
    EXPECT_TRUE(IsDark(bluetooth)) << bluetooth.name().toStdString();
}

TEST(QuickTiles, AWirelessSwitchWithoutAnAdapterOpensTheWiFiSettings)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine has no radio class: the tiles read off there (the journey above)";
    // NetworkManager offers its switch on a computer without Wi-Fi too: it moves nothing, so the tap is
    // refused and the desktop's Wi-Fi page opens instead.
    QTemporaryDir home, bin;
    Testing::NetworkManagerStandIn network(true, false);
    const QString opened = bin.filePath("settings-pages");
    Journey journey(OpenTiles(home, bin, opened));
    ASSERT_TRUE(journey.Find("Wi-Fi")) << LogOf(journey);
    EXPECT_TRUE(IsDark(Fill(journey, "Wi-Fi", "wifi-none")));
    journey.Click("Wi-Fi");
    EXPECT_TRUE(journey.WaitFor([&] { return Read(opened) == "wifi"; })) << Read(opened).toStdString();
    EXPECT_TRUE(network.WirelessEnabled()) << "the switch was moved";
}

TEST(QuickTiles, ARefusedWirelessSwitchOpensTheWiFiSettings)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine has no radio class: the tiles read off there (the first journey)";
    // The system answers the write with a refusal, as it does for a user without the right to switch it.
    QTemporaryDir home, bin;
    Testing::NetworkManagerStandIn network(true);
    network.RefuseWirelessSwitch();
    const QString opened = bin.filePath("settings-pages");
    Journey journey(OpenTiles(home, bin, opened));
    ASSERT_TRUE(journey.Find("Wi-Fi")) << LogOf(journey);
    ASSERT_TRUE(journey.WaitFor([&] { return IsBlue(Fill(journey, "Wi-Fi", "wifi-on")); })) << LogOf(journey);
    journey.Click("Wi-Fi");
    EXPECT_TRUE(journey.WaitFor([&] { return Read(opened) == "wifi"; })) << Read(opened).toStdString();
    EXPECT_TRUE(journey.WaitForLog("quick action radio WiFi -> Off: refused")) << LogOf(journey);
    EXPECT_TRUE(network.WirelessEnabled()) << "the switch was moved";
    EXPECT_TRUE(IsBlue(Fill(journey, "Wi-Fi", "wifi-refused")));
}

TEST(QuickTiles, ALaunchTileAddedInTheOptionsRunsInItsOwnFolder)
{
    QTemporaryDir home, tools;
    const bool wine = Journey::UnderWine();
    // Under Wine the program is the system's command interpreter, which writes its folder into a file of the
    // prefix's drive C.
    const QString output =
        wine ? qEnvironmentVariable("WINEPREFIX") + "/drive_c/ran.txt" : tools.filePath("ran");
    QFile::remove(output);
    const QString program =
        wine ? QString("C:\\windows\\system32\\cmd.exe")
             : Script(tools.filePath("tool"),
                      "{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > '" + output + "'");
    const QString name = wine ? "cmd" : "tool";
    Journey journey({.Arguments = {"--settings:Quib"},
                     .DataHome = Seeded(home, R"({"quibSettings": {"enabledWidgets": ["shortcuts"]},
                         "shortcutsWidgetSettings": {"size": {"width": {"value": 6}, "height": {"value": 2}},
                         "shortcutButtonWidth": {"value": 2}, "quickActions": []}})")});
    journey.Click(journey.Get("Shortcuts widget").Centre());
    ScrollAndClick(journey, "Shortcut target");
    journey.Type(program);
    ScrollAndClick(journey, "Shortcut arguments");
    journey.Type(wine ? "/c cd > C:\\ran.txt" : "--greet \"two words\" $HOME");
    journey.Screenshot("options-filled");
    ScrollAndClick(journey, "Add shortcut");
    ASSERT_TRUE(journey.Find("Show " + name)) << journey.Log().join('\n').toStdString();

    ScrollAndClick(journey, "Shortcut target");
    journey.Type(wine ? "C:\\nowhere\\broken.exe" : "/nowhere/broken");
    ScrollAndClick(journey, "Add shortcut");
    ASSERT_TRUE(journey.Find("Show broken"));
    journey.Screenshot("options-listed");

    // The panel shows both tiles at once. Under Wine a click on the closed shape does not open the panel while
    // the settings window is in front (the overlay window's section), so there the tiles run from their rows.
    std::vector<QPoint> runs;
    if (wine) {
        std::vector<QRect> buttons;
        // The buttons, not their labels of the same name inside them.
        const std::vector<AccessibleElement> elements = journey.Elements();
        for (const AccessibleElement& element : elements)
            if (element.Name == "Run" && std::ranges::none_of(elements, [&](const AccessibleElement& other) {
                    return other.Name == "Run" && other.Bounds != element.Bounds &&
                           other.Bounds.contains(element.Bounds);
                }))
                buttons.push_back(element.Bounds);
        std::ranges::sort(buttons, {}, &QRect::top);
        ASSERT_EQ(buttons.size(), 2U);
        runs = {buttons[0].center(), buttons[1].center()};
    } else {
        OpenPanel(journey);
        ASSERT_TRUE(journey.Find(name)) << LogOf(journey);
        journey.Screenshot("tiles");
        runs = {journey.Get(name).Centre(), journey.Get("broken").Centre()};
    }
    journey.Click(runs[0]);
    ASSERT_TRUE(journey.WaitFor([&] { return !Read(output).isEmpty(); }));
    if (wine)
        EXPECT_EQ(Read(output).compare("C:\\windows\\system32", Qt::CaseInsensitive), 0)
            << Read(output).toStdString();
    else
        EXPECT_EQ(Read(output), tools.path() + "\n[--greet]\n[two words]\n[$HOME]");

    journey.Click(runs[1]);
    EXPECT_TRUE(journey.WaitForLog("shortcut 'broken' failed: ")) << journey.Log().join('\n').toStdString();
}
