#include "VorleQuib.App/Features/Productivity/VorleHold.h"

#include "VorleQuib.App/Overlay/IVorleHost.h"

#include <map>

namespace VorleQuib {

namespace {

using Key = std::pair<const IVorleHost*, const void*>;

std::map<Key, std::unique_ptr<OpenHold>>& Holds()
{
    static std::map<Key, std::unique_ptr<OpenHold>> holds;
    return holds;
}

} // namespace

void VorleHold::Set(IVorleHost& window, const void* owner, bool hold)
{
    const Key key{&window, owner};
    if (const auto found = Holds().find(key); found != Holds().end()) {
        std::unique_ptr<OpenHold> ended = std::move(found->second);
        Holds().erase(found);
        ended->Release();
    }
    if (hold)
        Holds()[key] = window.HoldOpen();
}

} // namespace VorleQuib
