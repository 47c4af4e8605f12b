#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

/// What another running program tells about itself. Each call opens the process anew and blocks briefly; any
/// thread may call.
namespace VorleQuib::ProcessInfo {

/// The full path of the process's executable ("/" separators on Linux, the system's own on Windows). Nothing
/// when it cannot be opened or read; `error` then holds the system's error code.
std::optional<QString> ImagePath(std::int32_t processId, std::uint32_t* error = nullptr);

/// When the process started, in the system's own units: with the id it names one process, since ids are reused.
/// Nothing when the process cannot be opened.
std::optional<std::int64_t> StartTime(std::int32_t processId);

struct Description {
    /// The executable's name without folder and without ".exe".
    QString ProcessName;
    /// The executable's own description of itself ("Music Player"); empty when it has none.
    QString FileDescription;
};

/// Nothing when the process cannot be opened or its name cannot be read (it has ended, or access is denied).
std::optional<Description> Describe(std::int32_t processId);

/// The description that the executable at `path` gives of itself ("Music Player"); empty when it has none.
QString FileDescription(const QString& path);

/// The running processes whose executable is named `name` (without ".exe"; letter case ignored), in the
/// system's order.
std::vector<std::int32_t> ProcessesNamed(const QString& name);

} // namespace VorleQuib::ProcessInfo
