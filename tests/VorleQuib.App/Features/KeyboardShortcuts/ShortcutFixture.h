/*
 * Runs a HotkeyService over an in-memory table, so tests can register, refuse and press chords
 * without touching the system's hotkeys. The service gets its hotkeys from the factory in
 * System(), which also keeps the service's press handler in the shared table. Press calls that
 * handler from another thread, and the commands that run as a result are noted in ran_. The
 * constructor registers features but does not start the service: each test calls Start once its
 * settings and held chords are ready.
 */
#pragma once

#include "VorleQuib.App/Features/KeyboardShortcuts/HotkeyService.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.Core/Overlay/VorleMode.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "support/Support.h"

#include <thread>

namespace VorleQuib::Testing {

// The low bits are Alt 1, Ctrl 2 and Shift 4, so Ctrl + Shift ends in 6. All three values also
// carry 0x4000, and the table compares whole values, so a chord put in HeldElsewhere needs that
// bit to match.
inline constexpr std::uint32_t CtrlShift = 0x4006;
inline constexpr std::uint32_t AltShift = 0x4005;
inline constexpr std::uint32_t CtrlAlt = 0x4003;

/// The system's hotkeys as a table: what is registered, and chords that another program holds.
struct FakeHotkeys final : GlobalHotkeys {
    // Kept apart from FakeHotkeys, which the service owns, so a test can look at the table whether
    // or not the service holds its hotkeys.
    struct Shared {
        std::map<int, std::pair<std::uint32_t, std::uint32_t>> Registered;
        std::set<std::pair<std::uint32_t, std::uint32_t>> HeldElsewhere;
        int Requests = 0;
        PressHandler Pressed;
    };
    explicit FakeHotkeys(Shared& shared) : shared_(shared) {}
    // The handler came from the service that is now letting its hotkeys go, so it is dropped with
    // them.
    ~FakeHotkeys() override { shared_.Pressed = nullptr; }

    int Register(int id, std::uint32_t modifiers, std::uint32_t key) override
    {
        // Counts refused requests as well as those that succeed.
        ++shared_.Requests;
        // An id in use is refused like a chord held elsewhere, so a new chord for the same id
        // needs Unregister first.
        if (shared_.HeldElsewhere.contains({modifiers, key}) || shared_.Registered.contains(id))
            return AlreadyRegistered;
        shared_.Registered[id] = {modifiers, key};
        return 0;
    }
    // Gives 0 when the id was registered and 1 when it was not, so a second call for the same id
    // reports failure.
    int Unregister(int id) override { return shared_.Registered.erase(id) ? 0 : 1; }

    Shared& shared_;
};

class TestFeature : public IFeatureModule {
public:
    explicit TestFeature(std::function<void(FeatureHost&)> registration)
        : registration_(std::move(registration))
    {
    }
    void Register(FeatureHost& host) override { registration_(host); }

private:
    std::function<void(FeatureHost&)> registration_;
};

/// A hotkey service over the table above, with features that offer the widget panel, the tray and music, and
/// the commands of the first two.
class ShortcutFixture : public testing::Test {
protected:
    ShortcutFixture()
    {
        Features([](FeatureHost& host) {
            for (const VorleMode mode : {VorleMode::Quib, VorleMode::Tray, VorleMode::Music})
                host.Workspaces[mode] = {};
        });
    }
    // Shuts down while the settings and the table still exist, before any member is destroyed.
    ~ShortcutFixture() override { service_.Shutdown(); }

    // Initializes the registry anew with a single feature. The two commands are added after the
    // given registration, so they replace any that it set under the same names.
    void Features(std::function<void(FeatureHost&)> registration)
    {
        registration_ = [this, registration](FeatureHost& host) {
            registration(host);
            host.Commands["workspace.toggle:Quib"] = [this] { ran_ << "toggle Quib"; };
            host.Commands["workspace.toggle:Tray"] = [this] { ran_ << "toggle Tray"; };
        };
        const FeatureModule modules[] = {
            {"TestFeature", [this] { return std::make_unique<TestFeature>(registration_); }}};
        FeatureRegistry::Initialize(*settings_, modules);
    }

    HotkeyService::System System()
    {
        return {.CreateHotkeys =
                    [this](GlobalHotkeys::PressHandler pressed) {
                        shared_.Pressed = std::move(pressed);
                        return std::make_unique<FakeHotkeys>(shared_);
                    },
                .AltGrKeys =
                    [] {
                        // The keys that type a character with AltGr in these tests; a Ctrl + Alt
                        // chord on Q therefore gets a warning.
                        return std::set<std::uint32_t>{'E', 'Q'};
                    },
                .CharacterOf = [](std::uint32_t key) { return key == 0xde ? U'ä' : U'\0'; },
                .Watchdog = false};
    }

    /// Presses the chord registered under `id` from a thread of the system's, as Windows does.
    void Press(int id)
    {
        // The thread is joined before the events run, so whatever the handler queued for the
        // test's thread is done when Press returns.
        std::thread([this, id] { shared_.Pressed(id); }).join();
        RunPendingEvents();
    }

    TempFolder folder_;
    std::unique_ptr<SettingsStore> settings_ = SettingsStore::Load(folder_.Path("settings.json"));
    std::function<void(FeatureHost&)> registration_;
    FakeHotkeys::Shared shared_;
    // Declared after shared_ so that it is destroyed first: the destructor of its hotkeys still
    // writes to the table.
    HotkeyService service_{System()};
    QStringList ran_;
};

} // namespace VorleQuib::Testing
