#include "VorleQuib.Platform/KeyboardCapture/KeyboardCapture.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/KeyboardCapture/KeyRules.h"
#include "VorleQuib.Platform/KeyboardCapture/KeyboardHooks.h"

namespace VorleQuib {
namespace {

struct CaptureState {
    bool On = false;
    CaptureRegion Region;
    std::function<void(const CapturedKey&)> OnKey;
    std::function<void()> OnEnd;
    std::uint32_t KeysReached = 0;
    std::uint32_t KeysTyped = 0;
    std::chrono::steady_clock::time_point LastKeyAt;
};

CaptureState& State()
{
    static CaptureState state;
    return state;
}

} // namespace

bool KeyboardCapture::Start(CaptureRegion region, std::function<void(const CapturedKey&)> onKey,
                            std::function<void()> onEnd)
{
    auto& state = State();
    state.Region = std::move(region);
    state.OnKey = std::move(onKey);
    state.OnEnd = std::move(onEnd);
    if (state.On)
        return true;
    if (const auto failure = KeyboardHooks::Install()) {
        Log::Info("keyboard capture: hook failed ({0})", *failure);
        Stop();
        return false;
    }
    state.On = true;
    state.KeysReached = 0;
    state.KeysTyped = 0;
    state.LastKeyAt = std::chrono::steady_clock::now();
    Log::Info("keyboard capture: on (front: {0}; VorleQuib elevated: {1})", KeyboardHooks::DescribeForeground(),
              KeyboardHooks::OwnElevation());
    return true;
}

void KeyboardCapture::Stop()
{
    auto& state = State();
    const bool wasOn = state.On;
    KeyboardHooks::Remove();
    state.On = false;
    state.Region = nullptr;
    state.OnKey = nullptr;
    state.OnEnd = nullptr;
    if (wasOn)
        Log::Info("keyboard capture: off ({0} keys reached the hook, {1} typed)", state.KeysReached,
                  state.KeysTyped);
}

bool KeyboardCapture::IsOn()
{
    return State().On;
}

std::chrono::steady_clock::time_point KeyboardCapture::LastKeyAt()
{
    return State().LastKeyAt;
}

std::uint32_t KeyboardCapture::KeysReached()
{
    return State().KeysReached;
}

std::uint32_t KeyboardCapture::KeysTyped()
{
    return State().KeysTyped;
}

bool KeyboardCapture::BlockedByElevation()
{
    return KeyboardHooks::BlockedByElevation();
}

namespace CaptureEvents {

bool IsOn()
{
    return State().On;
}

void KeyReached()
{
    ++State().KeysReached;
}

void Deliver(const CapturedKey& key)
{
    auto& state = State();
    ++state.KeysTyped;
    state.LastKeyAt = std::chrono::steady_clock::now();
    if (state.OnKey) {
        // The handler may stop or restart capture: it runs from a copy.
        const auto handler = state.OnKey;
        handler(key);
    }
}

void EndByItself()
{
    auto handler = std::move(State().OnEnd);
    KeyboardCapture::Stop();
    if (handler)
        handler();
}

void Pressed(QPoint point)
{
    try {
        auto& state = State();
        if (state.On && KeyRules::ClickEnds(point, state.Region ? state.Region() : std::nullopt))
            EndByItself();
    } catch (const std::exception& error) {
        Log::Info("keyboard capture: end failed: {0}", TypeName(typeid(error)));
    }
}

} // namespace CaptureEvents
} // namespace VorleQuib
