#pragma once

/// Presses Ctrl + Shift + 1 as the keyboard would, so that the system delivers it to whoever registered it.
void PressCtrlShift1();
