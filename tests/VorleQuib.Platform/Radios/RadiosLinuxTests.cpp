#include "VorleQuib.Platform/Radios/Radios.h"
#include "support/NetworkManagerStandIn.h"
#include "support/Support.h"

#include <algorithm>

using namespace VorleQuib;

namespace {

std::optional<std::vector<std::shared_ptr<Radio>>> RadiosNow(Radios& radios, QObject& owner)
{
    // The callbacks write to this local by reference, so the function waits for the answer before
    // it returns. After a failure or a timeout the result is empty, which the callers check before
    // they use it.
    std::optional<std::vector<std::shared_ptr<Radio>>> found;
    radios.GetRadios(
        owner, [&](std::vector<std::shared_ptr<Radio>> all) { found = std::move(all); },
        [&](const QString& reason) { ADD_FAILURE() << reason.toStdString(); });
    EXPECT_TRUE(WaitUntil([&] { return found.has_value(); }));
    return found;
}

bool HasWiFi(const std::vector<std::shared_ptr<Radio>>& radios)
{
    return std::ranges::any_of(radios, [](const auto& radio) { return radio->Kind() == RadioKind::WiFi; });
}

} // namespace

TEST(RadiosLinux, CountsTheWirelessSwitchOnlyWithAWiFiAdapter)
{
    QObject owner;
    const auto radios = Radios::Create();
    {
        // The switch alone controls nothing: no radio, so the tile's tap opens the settings page.
        Testing::NetworkManagerStandIn network(true, false);
        const auto found = RadiosNow(*radios, owner);
        ASSERT_TRUE(found);
        EXPECT_FALSE(HasWiFi(*found));
    }
    Testing::NetworkManagerStandIn network(false, true);
    const auto found = RadiosNow(*radios, owner);
    ASSERT_TRUE(found);
    ASSERT_TRUE(HasWiFi(*found));
    const auto wifi =
        *std::ranges::find_if(*found, [](const auto& radio) { return radio->Kind() == RadioKind::WiFi; });
    EXPECT_EQ(wifi->State(), RadioState::Off);
}
