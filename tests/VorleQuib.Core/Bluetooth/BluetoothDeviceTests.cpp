/*
 * Checks how a Bluetooth device is classified, recognised again and announced. Names and addresses
 * are normalised before they are compared, because the same device can turn up with different
 * spellings, ids or missing parts. The gate builds on such an identity and on times in seconds
 * supplied by the test, so no real clock is involved and its calls have to be read in order.
 */
#include "VorleQuib.Core/Bluetooth/BluetoothDevice.h"
#include "support/Support.h"

using namespace VorleQuib;
using enum BluetoothDeviceKind;

namespace {

// Sets only what tells devices apart; the kind and the battery level keep their defaults unless a
// test fills them in.
BluetoothDeviceSnapshot Snapshot(QString id, QString name, QString address, BluetoothConnectionState state)
{
    BluetoothDeviceSnapshot snapshot;
    snapshot.Id = std::move(id);
    snapshot.Name = std::move(name);
    snapshot.Address = std::move(address);
    snapshot.ConnectionState = state;
    return snapshot;
}

constexpr auto Connected = BluetoothConnectionState::Connected;
constexpr auto Disconnected = BluetoothConnectionState::Disconnected;

} // namespace

TEST(BluetoothDeviceClassifier, TakesTheKindFromTheNameBeforeTheClassOfDevice)
{
    // Where several words fit, the more specific one has to be tried first: Trackpad before
    // Keyboard, Max before Pro, Pro 3 before Pro, Studio before plain Beats. For a class of
    // device, bits 8 to 12 hold the major class and bits 2 to 7 the minor: 0x240414 has major 4
    // and minor 0x14 >> 2 = 5, a loudspeaker. With both the keyboard and the pointing bit set,
    // Keyboard wins.
    const struct {
        const char* name;
        std::uint32_t classOfDevice;
        BluetoothDeviceKind kind;
    } cases[] = {
        {"Magic Keyboard with Trackpad", 0, Trackpad},
        {"Xbox Wireless Controller", 0x2508, Gamepad},
        {"Logitech MX Mouse", 0, Mouse},
        {"AirPods Pro 3", 0, AirpodsPro3},
        {"AirPods Pro", 0, AirpodsPro},
        {"AirPods Max Pro", 0, AirpodsMax},
        {"AirPods (3rd generation)", 0, AirpodsGen3},
        {"AirPods 4", 0, AirpodsGen4},
        {"Anna's AirPods", 0, Airpods},
        {"Beats Studio Buds", 0, BeatsStudio},
        {"Beats Solo3", 0, BeatsSolo},
        {"Powerbeats", 0, Beats},
        {"JBL Boombox", 0, Speaker},
        {"Galaxy Buds2", 0, Headphones},
        // Names that say nothing leave it to the class of device: audio and video, minor 1 (headset) ...
        {"WH-1000", 0x240404, Headphones},
        // ... minor 5 (loudspeaker), minor 3 (none of ours) ...
        {"SRS-X", 0x240414, Speaker},
        {"Car kit", 0x24040C, Generic},
        // ... peripheral with the keyboard bit, the pointing bit, both, and a gamepad minor.
        {"K380", 0x000540, Keyboard},
        {"MX", 0x000580, Mouse},
        {"Combo", 0x0005C0, Keyboard},
        {"Pad", 0x000508, Gamepad},
        {"", 0, Generic},
    };
    for (const auto& [name, classOfDevice, kind] : cases)
        EXPECT_EQ(BluetoothDeviceClassifier::Kind(QString::fromUtf8(name), classOfDevice), kind) << name;
}

TEST(BluetoothDeviceClassifier, BandsAndNormalisesAtItsEdges)
{
    // Band 0 starts at 60 and band 1 at 20, with band 2 below. Levels outside 0 to 100 fall into
    // the end bands.
    const std::pair<int, int> bands[] = {{19, 2}, {20, 1}, {59, 1}, {60, 0}, {-5, 2}, {250, 0}};
    for (const auto& [level, band] : bands)
        EXPECT_EQ(BluetoothDeviceClassifier::BatteryBand(level), band) << level;

    // Colons, dashes, blanks, the tab and the no-break space all go, and the letters become lower
    // case.
    EXPECT_EQ(BluetoothDeviceClassifier::NormalizeBluetoothIdentifier("AA:BB-cc dd\tEE\u00a0ff"),
              "aabbccddeeff");
    EXPECT_EQ(BluetoothDeviceClassifier::NormalizeProductName("Anna’s AirPods Pro!"), "annasairpodspro");
    // The address comes first, then the normalised name, and last the system id, which is kept as
    // it is, with its # sign.
    EXPECT_EQ(BluetoothDeviceClassifier::StableId("AirPods", "AA:BB", "sys"), "aabb");
    EXPECT_EQ(BluetoothDeviceClassifier::StableId("Air Pods", "", "sys"), "airpods");
    EXPECT_EQ(BluetoothDeviceClassifier::StableId(" ", "", "sys#1"), "sys#1");
    // The names match although one carries an owner: "airpodspro" is contained in
    // "annasairpodspro".
    EXPECT_TRUE(BluetoothDeviceClassifier::NamesMatch("AirPods Pro", "Anna's AirPods Pro"));
    // Two empty names are no match; otherwise devices without a name would all pass for the same
    // one.
    EXPECT_FALSE(BluetoothDeviceClassifier::NamesMatch("", ""));
}

TEST(BluetoothDeviceClassifier, TellsDevicesApartByIdThenAddressThenName)
{
    const auto a = Snapshot("1", "AirPods", "AA:BB", Connected);
    // An equal id settles it, even against a different name and address.
    EXPECT_TRUE(BluetoothDeviceClassifier::SameDevice(a, Snapshot("1", "Other", "CC:DD", Connected)));
    EXPECT_TRUE(BluetoothDeviceClassifier::SameDevice(a, Snapshot("2", "Mouse", "aa-bb", Connected)));
    // Two addresses decide even when the names agree.
    EXPECT_FALSE(BluetoothDeviceClassifier::SameDevice(a, Snapshot("2", "AirPods", "CC:DD", Connected)));
    // With one address missing the addresses cannot decide, so the names do.
    EXPECT_TRUE(BluetoothDeviceClassifier::SameDevice(a, Snapshot("2", "AirPods", "", Connected)));
}

TEST(BluetoothDeviceSnapshot, ShowsTheKindsNameForABlankNameAndClampsTheBattery)
{
    // A name of blanks counts as no name, and the text then follows the kind.
    auto snapshot = Snapshot("1", "  ", "", Connected);
    EXPECT_EQ(snapshot.DisplayName(), "Bluetooth");
    snapshot.Kind = Speaker;
    EXPECT_EQ(snapshot.DisplayName(), "Speaker");
    EXPECT_EQ(snapshot.WithBatteryLevel(130).BatteryLevel, 100);
    EXPECT_EQ(snapshot.WithBatteryLevel(-3).BatteryLevel, 0);
    // An unknown level stays unknown and is not clamped to 0.
    EXPECT_EQ(snapshot.WithBatteryLevel(std::nullopt).BatteryLevel, std::nullopt);
}

TEST(BluetoothNotificationGate, AnnouncesEachChangeOnceWithinFiveSeconds)
{
    BluetoothNotificationGate gate;
    EXPECT_TRUE(gate.ShouldPresent(Snapshot("classic", "AirPods Pro", "AA:BB", Connected), 10));
    // The same change again, through the other watcher and with another system id.
    EXPECT_FALSE(gate.ShouldPresent(Snapshot("le", "AirPods Pro", "", Connected), 11));
    // The opposite change is always announced, and then the first may come again.
    EXPECT_TRUE(gate.ShouldPresent(Snapshot("classic", "AirPods Pro", "AA:BB", Disconnected), 12));
    // Only three seconds after the first Connected, but the Disconnected in between has cleared
    // the way.
    EXPECT_TRUE(gate.ShouldPresent(Snapshot("classic", "AirPods Pro", "AA:BB", Connected), 13));
    // Another device in the same moment is its own announcement.
    EXPECT_TRUE(gate.ShouldPresent(Snapshot("kb", "Keyboard", "CC:DD", Connected), 13.5));
    // After five seconds the same change counts again.
    EXPECT_FALSE(gate.ShouldPresent(Snapshot("classic", "AirPods Pro", "AA:BB", Connected), 17.9));
    // The last announcement was at 13, so 17.9 is 4.9 seconds later and held back, while 18 is
    // exactly five and passes. The attempt that was held back did not restart the wait.
    EXPECT_TRUE(gate.ShouldPresent(Snapshot("classic", "AirPods Pro", "AA:BB", Connected), 18));

    gate.Clear();
    // Half a second after the last announcement; it passes because Clear forgot it.
    EXPECT_TRUE(gate.ShouldPresent(Snapshot("classic", "AirPods Pro", "AA:BB", Connected), 18.5));
}

TEST(BluetoothNotificationGate, NamesADeviceByNameThenAddressThenId)
{
    // Here the name comes before the address, the reverse of StableId, so that two reports of a
    // device match even if one lacks the address. The prefixes keep a device named "aabb" apart
    // from the address AA:BB.
    EXPECT_EQ(BluetoothNotificationGate::Identity(Snapshot("x", "Air Pods", "AA:BB", Connected)),
              "name:airpods");
    EXPECT_EQ(BluetoothNotificationGate::Identity(Snapshot("x", "", "AA:BB", Connected)), "address:aabb");
    EXPECT_EQ(BluetoothNotificationGate::Identity(Snapshot("x#1", "", "", Connected)), "id:x#1");
}
