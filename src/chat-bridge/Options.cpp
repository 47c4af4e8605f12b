/*
 * Reads the command line into Options and prepares the version that the linked device shows. A
 * single table of flags drives both ParseOptions and Usage: each entry points at the member of
 * Options it fills, so the parser has no code for single flags apart from help. ParseOptions gives
 * up at the first mistake and returns its message instead of half-read options.
 */
#include "chat-bridge/Options.h"

#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

namespace VorleQuib::ChatBridge {

namespace {

// An entry must set exactly one of the two member pointers. ParseOptions tests Switch first and
// otherwise writes through Text without a check.
struct Flag {
    std::string_view Name;
    std::string_view Usage;
    std::string Options::*Text = nullptr;
    bool Options::*Switch = nullptr;
};

// The count is part of the type, so a new flag needs a larger number here as well as its entry.
const std::array<Flag, 7> Flags{{
    {"store", "directory holding session.db and the caches", &Options::Store, nullptr},
    {"pair", "show a QR code to link this computer when it isn't linked yet", nullptr, &Options::Pair},
    {"logout", "unlink this computer from WhatsApp and exit", nullptr, &Options::Logout},
    {"app-version", "VorleQuib Pro's version, shown on the phone's Linked devices screen", &Options::AppVersion,
     nullptr},
    {"verbose", "log the chat client library's warnings and errors on standard output", nullptr,
     &Options::Verbose},
    {"protocol-version", "print the protocol version and exit", nullptr, &Options::PrintProtocolVersion},
    {"keep-ogg",
     "keep received Ogg Opus voice messages as Ogg (the main program decodes them itself) instead of "
     "repackaging "
     "them as CAF",
     nullptr, &Options::KeepOgg},
}};

// Only these exact spellings count; "yes" or "tRUE" gives nothing, which ParseOptions turns into
// an error.
std::optional<bool> Truth(std::string_view value)
{
    for (std::string_view yes : {"1", "t", "T", "true", "TRUE", "True"})
        if (value == yes)
            return true;
    for (std::string_view no : {"0", "f", "F", "false", "FALSE", "False"})
        if (value == no)
            return false;
    return std::nullopt;
}

} // namespace

std::string Usage()
{
    std::string usage = "Usage of Telvaris:\n";
    for (const Flag& flag : Flags) {
        usage += "  -" + std::string(flag.Name) + (flag.Text ? " string" : "") + "\n    \t" +
                 std::string(flag.Usage);
        // This text repeats the default of Options::AppVersion in the header; the two have to
        // change together.
        if (flag.Text == &Options::AppVersion)
            usage += " (default \"2.0.0\")";
        usage += "\n";
    }
    return usage;
}

// A flag given twice keeps its last value, since each one simply overwrites the member.
std::variant<Options, OptionsRejected> ParseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // A lone "-" is too short to be a flag and ends the reading like any plain word.
        if (argument.size() < 2 || argument[0] != '-')
            break;
        const bool twoDashes = argument[1] == '-';
        if (twoDashes && argument.size() == 2)
            break;
        std::string_view name = argument.substr(twoDashes ? 2 : 1);
        if (name.empty() || name[0] == '-' || name[0] == '=')
            return OptionsRejected{"bad flag syntax: " + std::string(argument)};
        std::optional<std::string_view> value;
        // The first "=" splits, so "-store=a=b" stores "a=b". The value is cut out before name is
        // shortened, as both come from the same text.
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // Help is no mistake: the message is empty and the exit code 0.
        if (name == "h" || name == "help")
            return OptionsRejected{"", 0};
        const Flag* flag = nullptr;
        for (const Flag& candidate : Flags)
            if (candidate.Name == name)
                flag = &candidate;
        if (!flag)
            return OptionsRejected{"flag provided but not defined: -" + std::string(name)};
        if (flag->Switch) {
            // A switch never takes the next argument: "-pair false" turns pairing on, and reading
            // then stops at "false".
            const auto on = value ? Truth(*value) : std::optional(true);
            if (!on)
                return OptionsRejected{"invalid boolean value \"" + std::string(*value) + "\" for -" +
                                       std::string(name)};
            options.*(flag->Switch) = *on;
        } else {
            if (!value) {
                if (i + 1 >= arguments.size())
                    return OptionsRejected{"flag needs an argument: -" + std::string(name)};
                // The next argument is taken as it is, even with a leading dash: "-store -pair"
                // stores "-pair".
                value = arguments[++i];
            }
            options.*(flag->Text) = std::string(*value);
        }
    }
    return options;
}

DeviceVersion ParseVersion(const std::string& text)
{
    std::array<std::string_view, 3> parts;
    std::string_view rest = text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto dot = rest.find('.');
        if (i == parts.size() - 1 || dot == std::string_view::npos) {
            parts[i] = rest;
            break;
        }
        parts[i] = rest.substr(0, dot);
        rest = rest.substr(dot + 1);
    }
    std::array<unsigned, 3> numbers{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        while (!part.empty() && !std::isdigit(static_cast<unsigned char>(part.front())))
            part.remove_prefix(1);
        while (!part.empty() && !std::isdigit(static_cast<unsigned char>(part.back())))
            part.remove_suffix(1);
        unsigned number = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), number);
        // Digits must fill the whole part; 4294967296 overflows and counts 0.
        numbers[i] = error == std::errc() && end == part.data() + part.size() && !part.empty() ? number : 0;
    }
    return {numbers[0], numbers[1], numbers[2]};
}

DeviceDescription DescribeDevice(const std::string& appVersion)
{
    DeviceDescription description;
    description.Version = ParseVersion(appVersion);
    return description;
}

} // namespace VorleQuib::ChatBridge
