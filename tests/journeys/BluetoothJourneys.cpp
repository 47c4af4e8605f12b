// A Bluetooth headset as a person sees it: switched on in the settings, it connects and the pill announces it
// with its battery, shrinks to a compact glyph and goes; its disconnection is announced without a battery.

#include "ActivityJourney.h"
#include "support/BlueZStandIn.h"
#include "support/Journey.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

using namespace VorleQuib;
using Testing::BlueZStandIn;
using Testing::SettledScreenshot;
using Testing::SwitchedOn;

TEST(Bluetooth, AnnouncesAHeadsetWithItsBatteryThenShrinksAndGoes)
{
    QTemporaryDir home;
    if (Journey::UnderWine()) {
        // Wine has no Bluetooth classes: the program says so once and carries on.
        Journey journey({.DataHome = SwitchedOn(home, {"bluetoothDevice"})});
        ASSERT_TRUE(journey.WaitForLog("bluetooth: cannot watch devices: "))
            << journey.Log().join('\n').toStdString();
        return;
    }
    BlueZStandIn bluez;
    const QString headset = bluez.AddPaired("AC:80:0A:11:22:33", "WH-1000XM5", 0x240404);
    bluez.SetBattery(headset, 73);
    Journey journey({.DataHome = SwitchedOn(home, {"bluetoothDevice"})});
    ASSERT_TRUE(journey.WaitForLog("live activities: started")) << journey.Log().join('\n').toStdString();
    // The device is known before it connects; what is connected at start is not news.
    ASSERT_TRUE(journey.WaitFor([&] {
        return journey.Log().filter("bluetooth: cannot").isEmpty() &&
               !journey.Log().filter("overlay ").isEmpty();
    }));

    QElapsedTimer connected;
    bluez.Connect("AC:80:0A:11:22:33");
    connected.start();
    journey.Get("WH-1000XM5, Connected");
    SettledScreenshot(journey, "connected");
    ASSERT_TRUE(journey.Find("WH-1000XM5, connected, battery 73 percent", 10s))
        << journey.Log().join('\n').toStdString();
    EXPECT_GE(connected.elapsed(), 1400);
    SettledScreenshot(journey, "battery");
    EXPECT_TRUE(journey.WaitForLog("bluetooth: Connected WH-1000XM5 (Generic)"));

    // Compact from 4 s: the card under the row is gone, the glyph and a small ring stay beside the pill.
    ASSERT_TRUE(journey.WaitFor([&] { return connected.elapsed() > 4300; }, 10s));
    SettledScreenshot(journey, "compact");
    ASSERT_TRUE(journey.WaitUntilGone("WH-1000XM5, connected, battery 73 percent", 10s));
    EXPECT_GE(connected.elapsed(), 5500);

    bluez.Disconnect("AC:80:0A:11:22:33");
    journey.Get("WH-1000XM5, Disconnected");
    SettledScreenshot(journey, "disconnected");
    EXPECT_TRUE(journey.WaitUntilGone("WH-1000XM5, Disconnected", 10s));
}
