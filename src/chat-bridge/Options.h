#pragma once

#include <string>
#include <variant>
#include <vector>

namespace VorleQuib::ChatBridge {

/// The bridge's command line.
struct Options {
    std::string Store;
    bool Pair = false;
    bool Logout = false;
    std::string AppVersion = "2.0.0";
    bool Verbose = false;
    bool PrintProtocolVersion = false;
    bool KeepOgg = false;
};

/// What the command line asks for when it is not a run: the usage, or a mistake with its message.
struct OptionsRejected {
    /// For standard error, with the usage after it.
    std::string Message;
    int ExitCode = 2;
};

/// Flags take one or two dashes; a text flag's value follows "=" or comes as the next argument; a switch is on
/// when named, or given a truth value after "=". Reading stops at the first argument that is not a flag.
std::variant<Options, OptionsRejected> ParseOptions(const std::vector<std::string>& arguments);

/// The flags with their meaning, for standard error.
std::string Usage();

/// Three numbers of a version text: each part is stripped of what is not a digit at both ends; a part that does
/// not read as a 32-bit number counts 0.
struct DeviceVersion {
    unsigned Major = 0;
    unsigned Minor = 0;
    unsigned Patch = 0;

    bool operator==(const DeviceVersion&) const = default;
};
DeviceVersion ParseVersion(const std::string& text);

/// How the linked device presents itself to the service, as the phone's list of linked devices shows it.
struct DeviceDescription {
    std::string OsName = "VorleQuib Pro";
    DeviceVersion Version;
    /// A desktop companion.
    int PlatformType = 7;
    bool RequireFullSync = false;
    // The history that linking asks for: as little as the service allows.
    int FullSyncDaysLimit = 1;
    int FullSyncSizeMbLimit = 1;
    int StorageQuotaMb = 16;
    int RecentSyncDaysLimit = 1;
    bool SupportCallLogHistory = false;
    int ThumbnailSyncDaysLimit = 0;
    int InitialSyncMaxMessagesPerChat = 1;
};
DeviceDescription DescribeDevice(const std::string& appVersion);

} // namespace VorleQuib::ChatBridge
