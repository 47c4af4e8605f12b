#include "VorleQuib.Core/Mirror/MirrorMachine.h"

namespace VorleQuib {

bool MirrorMachine::IsActive(MirrorMode mode)
{
    return mode == MirrorMode::Starting || mode == MirrorMode::Live;
}

MirrorMode MirrorMachine::Next(MirrorMode mode, MirrorEvent event, const MirrorWidgetSettings& settings,
                               bool accessGranted)
{
    const bool active = IsActive(mode);
    switch (event) {
    case MirrorEvent::Tap:
        if (mode == MirrorMode::Denied)
            return MirrorMode::Denied;
        return active ? MirrorMode::Off : MirrorMode::Starting;
    case MirrorEvent::Shown:
        if (active)
            return mode;
        return accessGranted && settings.StartInstantly ? MirrorMode::Starting : MirrorMode::Off;
    case MirrorEvent::Hidden: return active || mode == MirrorMode::Off ? MirrorMode::Off : mode;
    case MirrorEvent::Ready:
        if (mode == MirrorMode::Starting)
            return MirrorMode::Live;
        return mode;
    case MirrorEvent::AccessRefused: return MirrorMode::Denied;
    case MirrorEvent::NoCameraFound: return MirrorMode::NoCamera;
    case MirrorEvent::Stopped: return MirrorMode::Off;
    }
    return mode;
}

int MirrorCameras::IndexOf(const std::vector<QString>& ids, const QString& id)
{
    for (std::size_t index = 0; index < ids.size(); ++index) {
        if (ids[index] == id)
            return int(index);
    }
    return 0;
}

} // namespace VorleQuib
