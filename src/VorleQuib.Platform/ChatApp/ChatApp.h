#pragma once

#include <QString>

/// The chat service's desktop application, as far as the chat feature needs it. UI thread only.
namespace VorleQuib::ChatApp {

/// Whether a program is registered for the "whatsapp:" links; false when that cannot be read.
bool Installed();

/// The file name of the program that owns the foreground window, without its folder; empty when there is none
/// or it cannot be read.
QString ForegroundProgram();

/// Whether that program is the chat application: its name begins with "whatsapp", in any letter case.
bool IsChatProgram(const QString& programName);

} // namespace VorleQuib::ChatApp
