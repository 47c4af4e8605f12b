#include "VorleQuib.Platform/Hotkeys/GlobalHotkeys.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/X11/Connection.h"

#include <QObject>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace VorleQuib {
namespace {

namespace Native {
constexpr std::uint32_t Alt = 1;
constexpr std::uint32_t Ctrl = 2;
constexpr std::uint32_t Shift = 4;
constexpr std::uint32_t Win = 8;
} // namespace Native

constexpr std::uint8_t BadAccess = 10;
constexpr std::uint32_t ModifierBits = 0xff;

/// The key symbol of a Windows virtual key: the unshifted symbol of that key on a US layout, since that is
/// what the codes mean. None for keys that have no symbol here.
std::optional<xcb_keysym_t> SymbolOf(std::uint32_t key)
{
    if (key >= '0' && key <= '9')
        return key;
    if (key >= 'A' && key <= 'Z')
        return key - 'A' + 'a';
    if (key >= 96 && key <= 105)
        return 0xffb0 + (key - 96); // KP_0 …
    if (key >= 112 && key <= 135)
        return 0xffbe + (key - 112); // F1 …
    static const std::map<std::uint32_t, xcb_keysym_t> named = {
        {8, 0xff08},        {9, 0xff09},        {12, 0xff0b},       {13, 0xff0d},       {19, 0xff13},
        {27, 0xff1b},       {32, 0x0020},       {33, 0xff55},       {34, 0xff56},       {35, 0xff57},
        {36, 0xff50},       {37, 0xff51},       {38, 0xff52},       {39, 0xff53},       {40, 0xff54},
        {44, 0xff61},       {45, 0xff63},       {46, 0xffff},       {93, 0xff67},       {106, 0xffaa},
        {107, 0xffab},      {108, 0xffac},      {109, 0xffad},      {110, 0xffae},      {111, 0xffaf},
        {0xba, ';'},        {0xbb, '='},        {0xbc, ','},        {0xbd, '-'},        {0xbe, '.'},
        {0xbf, '/'},        {0xc0, '`'},        {0xdb, '['},        {0xdc, '\\'},       {0xdd, ']'},
        {0xde, '\''},       {0xe2, '<'},        {0xad, 0x1008ff12}, {0xae, 0x1008ff11}, {0xaf, 0x1008ff13},
        {0xb0, 0x1008ff17}, {0xb1, 0x1008ff16}, {0xb2, 0x1008ff15}, {0xb3, 0x1008ff14},
    };
    const auto found = named.find(key);
    return found == named.end() ? std::nullopt : std::optional(found->second);
}

/// The server's keyboard: which key code makes which symbol, and which modifier bit the Alt, Windows and
/// Num Lock keys set.
struct Keyboard {
    xcb_keycode_t First = 0;
    int PerCode = 0;
    std::vector<xcb_keysym_t> Symbols;
    std::uint16_t Alt = XCB_MOD_MASK_1;
    std::uint16_t Super = XCB_MOD_MASK_4;
    std::uint16_t NumLock = XCB_MOD_MASK_2;

    static std::optional<Keyboard> Read(xcb_connection_t* c)
    {
        const xcb_setup_t* setup = xcb_get_setup(c);
        Keyboard keyboard;
        keyboard.First = setup->min_keycode;
        const auto mapping = X11::TakeReply(xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
            nullptr));
        if (!mapping)
            return std::nullopt;
        keyboard.PerCode = mapping->keysyms_per_keycode;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        keyboard.Symbols.assign(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));

        const auto modifiers =
            X11::TakeReply(xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
        if (modifiers) {
            const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
            const int perModifier = modifiers->keycodes_per_modifier;
            // Shift, Lock and Control are fixed; Mod1 to Mod5 are wherever the keys were put.
            for (int modifier = 3; modifier < 8; ++modifier) {
                for (int i = 0; i < perModifier; ++i) {
                    const xcb_keycode_t code = codes[modifier * perModifier + i];
                    const auto mask = std::uint16_t(1u << modifier);
                    if (keyboard.Makes(code, 0xffe9) || keyboard.Makes(code, 0xffea))
                        keyboard.Alt = mask;
                    if (keyboard.Makes(code, 0xffeb) || keyboard.Makes(code, 0xffec))
                        keyboard.Super = mask;
                    if (keyboard.Makes(code, 0xff7f))
                        keyboard.NumLock = mask;
                }
            }
        }
        return keyboard;
    }

    bool Makes(xcb_keycode_t code, xcb_keysym_t symbol) const
    {
        if (code < First || PerCode == 0)
            return false;
        const std::size_t start = std::size_t(code - First) * PerCode;
        for (int column = 0; column < PerCode && start + column < Symbols.size(); ++column) {
            if (Symbols[start + column] == symbol)
                return true;
        }
        return false;
    }

    /// The key that makes the symbol, preferring one that makes it without Shift.
    std::optional<xcb_keycode_t> CodeOf(xcb_keysym_t symbol) const
    {
        if (PerCode == 0)
            return std::nullopt;
        const std::size_t codes = Symbols.size() / PerCode;
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t i = 0; i < codes; ++i) {
                const bool found =
                    pass == 0 ? Symbols[i * PerCode] == symbol : Makes(xcb_keycode_t(First + i), symbol);
                if (found)
                    return xcb_keycode_t(First + i);
            }
        }
        return std::nullopt;
    }

    std::uint16_t MaskOf(std::uint32_t native) const
    {
        std::uint16_t mask = 0;
        if (native & Native::Shift)
            mask |= XCB_MOD_MASK_SHIFT;
        if (native & Native::Ctrl)
            mask |= XCB_MOD_MASK_CONTROL;
        if (native & Native::Alt)
            mask |= Alt;
        if (native & Native::Win)
            mask |= Super;
        return mask;
    }
};

/// Hotkeys as passive key grabs on the root window, over the shared connection. A grab that another client
/// holds is refused by the server, which the program reports as Windows does.
class KeyGrabs final : public QObject, public GlobalHotkeys {
public:
    explicit KeyGrabs(PressHandler pressed) : pressed_(std::move(pressed)), connection_(X11::Connection::Get())
    {
        if (connection_)
            connection_->Listen(*this, [this](const xcb_generic_event_t& event) { OnEvent(event); });
    }

    ~KeyGrabs() override
    {
        if (!Usable())
            return;
        for (const auto& [id, grab] : grabs_)
            Ungrab(grab);
        connection_->Flush();
    }

    int Register(int id, std::uint32_t modifiers, std::uint32_t virtualKey) override
    {
        if (!Usable())
            return NotServed;
        const std::optional<xcb_keysym_t> symbol = SymbolOf(virtualKey);
        const std::optional<Keyboard> keyboard = Keyboard::Read(connection_->Native());
        if (!keyboard)
            return NotServed;
        const std::optional<xcb_keycode_t> code = symbol ? keyboard->CodeOf(*symbol) : std::nullopt;
        if (!code) {
            Log::Info("hotkeys: key {0} is not on this keyboard", virtualKey);
            return 1;
        }
        const Grab grab{*code, keyboard->MaskOf(modifiers),
                        std::uint16_t(XCB_MOD_MASK_LOCK | keyboard->NumLock), (modifiers & 0x4000) != 0};
        // The server lets a client grab the same keys twice; the system this stands in for does not.
        if (grabs_.contains(id))
            return AlreadyRegistered;
        for (const auto& [otherId, other] : grabs_) {
            if (other.Code == grab.Code && other.Modifiers == grab.Modifiers)
                return AlreadyRegistered;
        }

        xcb_connection_t* c = connection_->Native();
        std::vector<xcb_void_cookie_t> cookies;
        for (const std::uint16_t locks : LockVariants(grab))
            cookies.push_back(xcb_grab_key_checked(c, 0, connection_->Root(), grab.Modifiers | locks, grab.Code,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        int result = 0;
        for (const xcb_void_cookie_t cookie : cookies) {
            if (const auto error = X11::TakeReply(xcb_request_check(c, cookie)); error && result == 0)
                result =
                    error->error_code == BadAccess ? AlreadyRegistered : std::max<int>(error->error_code, 1);
        }
        if (result != 0) {
            // The variants that were granted go back, so that a refusal leaves nothing behind.
            Ungrab(grab);
            connection_->Flush();
            return result;
        }
        grabs_.emplace(id, grab);
        return 0;
    }

    int Unregister(int id) override
    {
        if (!Usable())
            return NotServed;
        const auto found = grabs_.find(id);
        if (found == grabs_.end())
            return 1;
        Ungrab(found->second);
        connection_->Flush();
        grabs_.erase(found);
        return 0;
    }

private:
    struct Grab {
        xcb_keycode_t Code = 0;
        std::uint16_t Modifiers = 0;
        /// Caps Lock and Num Lock: the chord works whether they are on or off.
        std::uint16_t Locks = 0;
        bool NoRepeat = false;
    };

    bool Usable() const { return connection_ && !connection_->IsBroken(); }

    static std::set<std::uint16_t> LockVariants(const Grab& grab)
    {
        std::set<std::uint16_t> variants;
        for (std::uint16_t locks = grab.Locks;; locks = (locks - 1) & grab.Locks) {
            variants.insert(locks);
            if (locks == 0)
                break;
        }
        return variants;
    }

    void Ungrab(const Grab& grab)
    {
        for (const std::uint16_t locks : LockVariants(grab))
            xcb_ungrab_key(connection_->Native(), grab.Code, connection_->Root(), grab.Modifiers | locks);
    }

    void OnEvent(const xcb_generic_event_t& event)
    {
        const std::uint8_t type = event.response_type & 0x7f;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return;
        const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
        // The grabs report every key to the root window; other windows' keys are their owners' business.
        if (key.event != connection_->Root())
            return;
        if (type == XCB_KEY_RELEASE) {
            held_.erase(key.detail);
            lastRelease_ = {key.detail, key.time};
            return;
        }
        // A key held down repeats as presses, each right after a release with the same time unless the server
        // is told to leave the releases out.
        const bool repeats =
            held_.contains(key.detail) || (lastRelease_.Code == key.detail && lastRelease_.Time == key.time);
        held_.insert(key.detail);
        for (const auto& [id, grab] : grabs_) {
            if (grab.Code != key.detail || (key.state & ModifierBits & ~grab.Locks) != grab.Modifiers)
                continue;
            if (!(repeats && grab.NoRepeat))
                pressed_(id);
            return;
        }
    }

    struct Release {
        xcb_keycode_t Code = 0;
        xcb_timestamp_t Time = 0;
    };

    PressHandler pressed_;
    X11::Connection* connection_;
    std::map<int, Grab> grabs_;
    std::set<xcb_keycode_t> held_;
    Release lastRelease_;
};

} // namespace

std::unique_ptr<GlobalHotkeys> GlobalHotkeys::Create(PressHandler pressed)
{
    return std::make_unique<KeyGrabs>(std::move(pressed));
}

} // namespace VorleQuib
