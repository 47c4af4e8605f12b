#pragma once

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace VorleQuib {

/// Runs pactl against the desktop's sound server and returns what it printed; a failure fails the test. Linux
/// only.
inline QString Pactl(const QStringList& arguments)
{
    QProcess pactl;
    pactl.start("pactl", arguments);
    pactl.waitForFinished(10000);
    EXPECT_EQ(pactl.exitCode(), 0) << arguments.join(' ').toStdString() << ": "
                                   << pactl.readAllStandardError().toStdString();
    return QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
}

} // namespace VorleQuib
