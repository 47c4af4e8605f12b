#pragma once

#include "VorleQuib.Platform/X11/Connection.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>

/// The desktop-wide settings that the desktop's settings daemon publishes to every X client (the sound theme,
/// whether event sounds play).
namespace VorleQuib::X11::XSettings {

struct Values {
    std::map<QString, std::int32_t> Integers;
    std::map<QString, QString> Texts;
};

/// The settings of the daemon's property as it stores them; what follows a damaged entry is left out.
Values Parse(QByteArrayView bytes);

/// The settings of the connection's screen; empty when no daemon runs. UI thread.
Values Read(Connection& connection);

} // namespace VorleQuib::X11::XSettings
