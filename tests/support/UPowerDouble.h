/*
 * Runs a mock UPower service in a child process and changes its properties from outside with
 * dbus-send, so code under test meets them over the system bus. The constructor waits on a ping
 * before a test can use the setters. They all end in Send, which blocks for the reply, and a
 * failed call is recorded without stopping the test.
 */
#pragma once

#include "support/Support.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace VorleQuib {

/// The power daemon played by python3-dbusmock's template on the desktop's stand-in system bus, for the
/// length of a test. Linux only.
class UPowerDouble {
public:
    UPowerDouble()
    {
        mock_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mock_.start("/usr/bin/python3", {"-m", "dbusmock", "--system", "--template", "upower"});
        EXPECT_TRUE(mock_.waitForStarted());
        // A started process may not have claimed its bus name yet; an answered ping shows that it
        // has.
        EXPECT_TRUE(
            WaitUntil([] { return Send("/org/freedesktop/UPower", "org.freedesktop.DBus.Peer.Ping", {}); }));
    }

    ~UPowerDouble()
    {
        mock_.terminate();
        // Gives the process up to five seconds to leave the bus before mock_ is destroyed, which
        // kills it if still running.
        mock_.waitForFinished(5000);
    }

    /// The computer's battery as the display device sums it up. UPower's states: 1 charging, 2 discharging, 4
    /// fully charged.
    void SetBattery(double percentage, std::uint32_t state, std::int64_t secondsToEmpty = 0,
                    bool present = true)
    {
        SetDevice("Type", "uint32:2");
        SetDevice("State", QStringLiteral("uint32:%1").arg(state));
        SetDevice("TimeToEmpty", QStringLiteral("int64:%1").arg(secondsToEmpty));
        SetDevice("IsPresent", present ? "boolean:true" : "boolean:false");
        SetDevice("Percentage", QStringLiteral("double:%1").arg(percentage));
    }

    void SetOnBattery(bool onBattery)
    {
        EXPECT_TRUE(Send("/org/freedesktop/UPower", "org.freedesktop.DBus.Properties.Set",
                         {"string:org.freedesktop.UPower", "string:OnBattery",
                          onBattery ? "variant:boolean:true" : "variant:boolean:false"}));
    }

    void SetDevice(const QString& name, const QString& value)
    {
        // Set takes a variant, so "State" with "uint32:2" goes out as "string:State" and
        // "variant:uint32:2".
        EXPECT_TRUE(Send("/org/freedesktop/UPower/devices/DisplayDevice", "org.freedesktop.DBus.Properties.Set",
                         {"string:org.freedesktop.UPower.Device", "string:" + name, "variant:" + value}))
            << name;
    }

private:
    static bool Send(const QString& path, const QString& method, const QStringList& arguments)
    {
        QProcess send;
        // With --print-reply dbus-send waits for the answer and exits nonzero on an error reply,
        // which the return value relies on.
        send.start("dbus-send",
                   QStringList{"--system", "--print-reply", "--dest=org.freedesktop.UPower", path, method} +
                       arguments);
        send.waitForFinished(10000);
        return send.exitStatus() == QProcess::NormalExit && send.exitCode() == 0;
    }

    QProcess mock_;
};

} // namespace VorleQuib
