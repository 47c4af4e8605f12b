#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace VorleQuib::ChatBridge {

/// A chat service address: "user[.agent][:device]@server", or "server" alone.
struct Jid {
    std::string User;
    int Agent = 0;
    int Device = 0;
    std::string Server;

    static constexpr std::string_view PhoneServer = "s.whatsapp.net";
    static constexpr std::string_view HiddenServer = "lid";
    static constexpr std::string_view GroupServer = "g.us";

    /// Nothing for text with more than one "@", or agent and device parts that are not numbers.
    static std::optional<Jid> Parse(std::string_view text);

    Jid WithoutDevice() const { return {User, 0, 0, Server}; }
    bool IsPhoneUser() const { return Server == PhoneServer; }
    std::string ToString() const;

    bool operator==(const Jid&) const = default;
};

} // namespace VorleQuib::ChatBridge
