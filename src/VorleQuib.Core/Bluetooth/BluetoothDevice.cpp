/*
 * Works out what a Bluetooth device is, whether two reports concern the same device, and whether a
 * connection change is announced or dropped as a repeat. Kind tries words in the name first and
 * falls back to the class-of-device bits. The normalizers reduce names and addresses to comparable
 * forms, on which StableId, NamesMatch, SameDevice and the gate's Identity all rest. The gate
 * holds the only state: the last announced snapshot and a time for each identity and state, both
 * written only when ShouldPresent returns true.
 */
#include "VorleQuib.Core/Bluetooth/BluetoothDevice.h"

#include <algorithm>
#include <initializer_list>

namespace VorleQuib {
namespace {

bool ContainsAny(const QString& text, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](const char* word) { return text.contains(QLatin1String(word)); });
}

// Expects a lower-case name. The model words come before the generation words, so "airpods pro 3rd
// gen" ends as AirpodsPro3 and never reaches the "3rd" test below.
BluetoothDeviceKind AirpodsKind(const QString& name)
{
    using enum BluetoothDeviceKind;
    if (name.contains(u"max"))
        return AirpodsMax;
    if (name.contains(u"pro"))
        return name.contains(u'3') ? AirpodsPro3 : AirpodsPro;
    if (ContainsAny(name, {"gen 4", "gen4", "4th", "airpods 4", "airpods4"}))
        return AirpodsGen4;
    if (ContainsAny(name, {"gen 3", "gen3", "3rd", "third", "airpods 3", "airpods3"}))
        return AirpodsGen3;
    return Airpods;
}

// Reads the major class from bits 8 to 12 and the minor class from bits 2 to 7. For example,
// 0x240404 gives major 4 and minor 1, hence Headphones. A class of 0 has major 0 and ends as
// Generic.
BluetoothDeviceKind KindOfClass(std::uint32_t classOfDevice)
{
    using enum BluetoothDeviceKind;
    const std::uint32_t major = (classOfDevice >> 8) & 0x1F;
    const std::uint32_t minor = (classOfDevice >> 2) & 0x3F;
    if (major == 4) {
        if (minor == 1 || minor == 2 || minor == 6)
            return Headphones;
        if (minor == 5 || minor == 7 || minor == 8 || minor == 10 || minor == 12)
            return Speaker;
        return Generic;
    }
    // In this major class the low four minor bits name the device and the top two tell keyboard
    // from pointer. The low bits are tested first, so 0x2508 (device 2) is a Gamepad, while 0x2540
    // (device 0, top bits 1) is a Keyboard.
    if (major == 5) {
        const std::uint32_t device = minor & 0x0F;
        if (device == 1 || device == 2)
            return Gamepad;
        switch ((classOfDevice >> 6) & 0x03) {
        case 1:
        case 3: return Keyboard;
        case 2: return Mouse;
        default: return Generic;
        }
    }
    return Generic;
}

// Must build the key in the same format as ShouldPresent, or the erase there finds nothing.
QString OppositeKey(const QString& identity, BluetoothConnectionState state)
{
    const auto opposite = state == BluetoothConnectionState::Connected ? BluetoothConnectionState::Disconnected
                                                                       : BluetoothConnectionState::Connected;
    return identity + u'-' + NameOf(opposite);
}

} // namespace

QString BluetoothDeviceSnapshot::DisplayName() const
{
    return Name.trimmed().isEmpty() ? BluetoothDeviceClassifier::DisplayName(Kind) : Name;
}

BluetoothDeviceSnapshot BluetoothDeviceSnapshot::WithBatteryLevel(std::optional<int> level) const
{
    BluetoothDeviceSnapshot copy = *this;
    copy.BatteryLevel = level ? std::optional(std::clamp(*level, 0, 100)) : std::nullopt;
    return copy;
}

namespace BluetoothDeviceClassifier {

// The first matching word wins, so the order matters: "Magic Keyboard with Trackpad" is a
// Trackpad, and "Beats Studio Buds" is BeatsStudio because "beats" is tested before "buds". The
// class is consulted only when no word matches.
BluetoothDeviceKind Kind(const QString& name, std::uint32_t classOfDevice)
{
    using enum BluetoothDeviceKind;
    const QString text = name.toLower();
    if (text.contains(u"trackpad"))
        return Trackpad;
    if (text.contains(u"keyboard"))
        return Keyboard;
    if (text.contains(u"mouse"))
        return Mouse;
    if (ContainsAny(text, {"controller", "gamepad", "dualsense", "dualshock", "joy-con"}))
        return Gamepad;
    if (text.contains(u"airpods"))
        return AirpodsKind(text);
    if (text.contains(u"beats"))
        return text.contains(u"studio") ? BeatsStudio : text.contains(u"solo") ? BeatsSolo : Beats;
    if (ContainsAny(text, {"speaker", "boombox", "soundbar"}))
        return Speaker;
    if (ContainsAny(text, {"headphone", "headset", "buds"}))
        return Headphones;
    return KindOfClass(classOfDevice);
}

QString DisplayName(BluetoothDeviceKind kind)
{
    switch (kind) {
    case BluetoothDeviceKind::Airpods: return QStringLiteral("AirPods");
    case BluetoothDeviceKind::AirpodsGen3: return QStringLiteral("AirPods 3");
    case BluetoothDeviceKind::AirpodsGen4: return QStringLiteral("AirPods 4");
    case BluetoothDeviceKind::AirpodsPro: return QStringLiteral("AirPods Pro");
    case BluetoothDeviceKind::AirpodsPro3: return QStringLiteral("AirPods Pro 3");
    case BluetoothDeviceKind::AirpodsMax: return QStringLiteral("AirPods Max");
    case BluetoothDeviceKind::Beats: return QStringLiteral("Beats");
    case BluetoothDeviceKind::BeatsStudio: return QStringLiteral("Beats Studio");
    case BluetoothDeviceKind::BeatsSolo: return QStringLiteral("Beats Solo");
    case BluetoothDeviceKind::Headphones: return QStringLiteral("Headphones");
    case BluetoothDeviceKind::Speaker: return QStringLiteral("Speaker");
    case BluetoothDeviceKind::Generic: return QStringLiteral("Bluetooth");
    case BluetoothDeviceKind::Keyboard: return QStringLiteral("Keyboard");
    case BluetoothDeviceKind::Mouse: return QStringLiteral("Mouse");
    case BluetoothDeviceKind::Trackpad: return QStringLiteral("Trackpad");
    case BluetoothDeviceKind::Gamepad: return QStringLiteral("Controller");
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return QStringLiteral("Bluetooth");
}

int BatteryBand(int level)
{
    level = std::clamp(level, 0, 100);
    return level < 20 ? 2 : level < 60 ? 1 : 0;
}

QString NormalizeBluetoothIdentifier(const QString& identifier)
{
    QString result;
    for (const QChar c : identifier.toLower())
        if (c != u':' && c != u'-' && !c.isSpace())
            result += c;
    return result;
}

// Spaces, punctuation and emoji go, while accented letters stay. A name made only of such signs
// becomes empty, which the callers treat as no name.
QString NormalizeProductName(const QString& name)
{
    QString result;
    for (const QChar c : name.toLower()) {
        if (c.isLetterOrNumber())
            result += c;
    }
    return result;
}

QString StableId(const QString& name, const QString& address, const QString& fallbackId)
{
    if (QString normal = NormalizeBluetoothIdentifier(address); !normal.isEmpty())
        return normal;
    if (QString normal = NormalizeProductName(name); !normal.isEmpty())
        return normal;
    return fallbackId;
}

bool NamesMatch(const QString& a, const QString& b)
{
    const QString first = NormalizeProductName(a);
    const QString second = NormalizeProductName(b);
    // Every string contains the empty one, so without this test a nameless device would match all
    // others.
    if (first.isEmpty() || second.isEmpty())
        return false;
    return first == second || first.contains(second) || second.contains(first);
}

bool SameDevice(const BluetoothDeviceSnapshot& a, const BluetoothDeviceSnapshot& b)
{
    if (a.Id == b.Id)
        return true;
    const QString first = NormalizeBluetoothIdentifier(a.Address);
    const QString second = NormalizeBluetoothIdentifier(b.Address);
    // Two known addresses settle the question without the names, which keeps two devices of the
    // same model apart. Names count only when an address is missing.
    if (!first.isEmpty() && !second.isEmpty())
        return first == second;
    return NamesMatch(a.Name, b.Name);
}

} // namespace BluetoothDeviceClassifier

QString BluetoothNotificationGate::Identity(const BluetoothDeviceSnapshot& snapshot)
{
    if (QString name = BluetoothDeviceClassifier::NormalizeProductName(snapshot.Name); !name.isEmpty())
        return QStringLiteral("name:") + name;
    if (QString address = BluetoothDeviceClassifier::NormalizeBluetoothIdentifier(snapshot.Address);
        !address.isEmpty())
        return QStringLiteral("address:") + address;
    return QStringLiteral("id:") + snapshot.Id;
}

// `now` is in seconds, like Window. A dropped report does not renew the time: of equal reports at
// 0, 3 and 6 s, the first and the last are announced.
bool BluetoothNotificationGate::ShouldPresent(const BluetoothDeviceSnapshot& snapshot, double now)
{
    // Compares with the last announcement through SameDevice, which also catches a repeat whose
    // name changed but whose address did not. The keyed lookup below catches a repeat that follows
    // another device's announcement.
    if (last_ && last_->ConnectionState == snapshot.ConnectionState && now - lastAt_ < Window &&
        BluetoothDeviceClassifier::SameDevice(*last_, snapshot))
        return false;
    const QString identity = Identity(snapshot);
    const QString key = identity + u'-' + NameOf(snapshot.ConnectionState);
    if (const auto found = announced_.find(key); found != announced_.end() && now - found->second < Window)
        return false;
    // Forgetting the opposite state lets real changes through: connected at 0 s, disconnected at 1
    // s and connected again at 2 s are all announced. Without it the third would still find the
    // entry from 0 s and be dropped.
    announced_.erase(OppositeKey(identity, snapshot.ConnectionState));
    announced_[key] = now;
    last_ = snapshot;
    lastAt_ = now;
    return true;
}

void BluetoothNotificationGate::Clear()
{
    announced_.clear();
    last_.reset();
    lastAt_ = 0;
}

} // namespace VorleQuib
