#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace VorleQuib {

/// Reports of the display's brightness, in percent of its range. The first report comes soon after Start and
/// gives the level at that moment, as Windows' power-setting notification does; every later one follows a
/// change.
class BrightnessMonitor {
public:
    /// On a system thread on Windows, on the UI thread on Linux.
    using Handler = std::function<void(std::uint32_t percent)>;

    /// Nothing when the system refuses, with the reason in `failure`: Windows' result code in decimal, or what
    /// is missing on Linux. `folder` is where Linux looks for backlight devices, "/sys/class/backlight" unless
    /// given; Windows has no such folder.
    static std::unique_ptr<BrightnessMonitor> Start(Handler handler, QString& failure,
                                                    const std::optional<QString>& folder = std::nullopt);

    /// No report reaches the handler once this has returned.
    virtual ~BrightnessMonitor() = default;
};

/// The current-monitor-brightness setting of Windows' power notifications.
namespace BrightnessSetting {

/// The percent that a power-setting notification carries: its GUID (16 bytes), its data length (4 bytes) and
/// the data. Nothing for another setting or data shorter than 4 bytes.
std::optional<std::uint32_t> Parse(std::span<const std::byte> notification);

} // namespace BrightnessSetting
} // namespace VorleQuib
