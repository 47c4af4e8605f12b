/*
 * Presses the chord by running xdotool, and fails unless it exits with 0.
 */
#include "SystemKeys.h"

#include <QProcess>
#include <gtest/gtest.h>

void PressCtrlShift1()
{
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "ctrl+shift+1"}), 0);
}
