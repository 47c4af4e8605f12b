/*
 * Splits addresses into their parts and joins them again, with 0 standing for an absent agent or
 * device.
 */
#include "chat-bridge/Jid.h"

#include <charconv>

namespace VorleQuib::ChatBridge {

namespace {

// from_chars takes a minus sign and stops at the first character that does not fit, so sign and
// end are checked too: "12" passes, while "", "-1" and "12x" do not.
std::optional<int> Number(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<Jid> Jid::Parse(std::string_view text)
{
    const auto at = text.find('@');
    if (at == std::string_view::npos)
        return Jid{"", 0, 0, std::string(text)};
    if (text.find('@', at + 1) != std::string_view::npos)
        return std::nullopt;
    Jid jid;
    jid.Server = std::string(text.substr(at + 1));
    std::string_view user = text.substr(0, at);
    if (const auto colon = user.find(':'); colon != std::string_view::npos) {
        const auto device = Number(user.substr(colon + 1));
        if (!device)
            return std::nullopt;
        jid.Device = *device;
        user = user.substr(0, colon);
    }
    if (const auto dot = user.find('.'); dot != std::string_view::npos && jid.Server == PhoneServer) {
        const auto agent = Number(user.substr(dot + 1));
        if (!agent)
            return std::nullopt;
        jid.Agent = *agent;
        user = user.substr(0, dot);
    }
    jid.User = std::string(user);
    return jid;
}

std::string Jid::ToString() const
{
    // Parse reads "g.us" as a server with no user, so such an address goes back without an "@".
    if (User.empty())
        return Server;
    std::string text = User;
    if (Agent != 0)
        text += "." + std::to_string(Agent);
    if (Device != 0)
        text += ":" + std::to_string(Device);
    return text + "@" + Server;
}

} // namespace VorleQuib::ChatBridge
