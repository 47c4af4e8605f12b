#include "VorleQuib.Ui/Animation/Animator.h"

#include "VorleQuib.Ui/Animation/FrameSource.h"
#include "VorleQuib.Ui/Animation/KeyFrames.h"
#include "VorleQuib.Ui/Core/Element.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Diagnostics/FrameAudit.h"
#include "VorleQuib.Core/Diagnostics/FrameClock.h"
#include "VorleQuib.Core/Motion/AnimatedValue.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <map>

namespace VorleQuib {
namespace {

constexpr double Tolerance = 0.001;
constexpr double MaxFrame = 0.05;
constexpr double TicksPerSecond = 1e7;

struct Track {
    QPointer<Element> Target;
    AnimatedValue Value;
    double Delay = 0;
    AnimatedProperty Property;
};

using Key = std::pair<const Element*, AnimatedProperty>;

struct State {
    std::map<Key, Track> Tracks;
    FrameSource::Subscription Frames;
    std::int64_t LastFrame = 0;
};

State& Shared()
{
    static State* state = new State;
    return *state;
}

void StartFrames()
{
    State& state = Shared();
    if (state.Frames)
        return;
    state.LastFrame = 0;
    state.Frames = FrameSource::Subscribe([] { Animator::OnFrame(FrameClock::Now()); });
}

/// False when the element is gone, which costs the track.
bool TryWrite(Track& track)
{
    if (!track.Target) {
        Log::Info("animator: dropped a {0} spring, its visual is gone (element deleted)",
                  NameOf(track.Property));
        return false;
    }
    WriteProperty(*track.Target, track.Property, track.Value.Value());
    return true;
}

} // namespace

void Animator::Spring(Element& element, Property property, double target, const Motion& motion, double delay)
{
    // A spring toward no number would never settle, and keep frames running for ever.
    if (!std::isfinite(target))
        return;
    State& state = Shared();
    const Key key{&element, property};
    auto found = state.Tracks.find(key);
    // A track whose element died may share its address with a new element: it is not this one's.
    if (found != state.Tracks.end() && found->second.Target != &element) {
        state.Tracks.erase(found);
        found = state.Tracks.end();
    }
    if (found == state.Tracks.end()) {
        KeyFrames::Stop(element, property);
        found = state.Tracks
                    .emplace(key, Track{.Target = &element,
                                        .Value = AnimatedValue(ReadProperty(element, property), Tolerance),
                                        .Property = property})
                    .first;
    }
    Track& track = found->second;
    track.Delay = delay;
    track.Value.AnimateTo(target, motion);
    if (track.Value.IsSettled())
        WriteProperty(element, property, track.Value.Value());
    StartFrames();
}

void Animator::Set(Element& element, Property property, double value)
{
    Shared().Tracks.erase(Key{&element, property});
    KeyFrames::Stop(element, property);
    WriteProperty(element, property, value);
}

void Animator::Cancel(const Element& element, Property property)
{
    Shared().Tracks.erase(Key{&element, property});
}

bool Animator::IsRunning()
{
    return bool(Shared().Frames);
}

bool Animator::IsAnimating(const Element& element, Property property)
{
    const State& state = Shared();
    const auto found = state.Tracks.find(Key{&element, property});
    return found != state.Tracks.end() && found->second.Target == &element;
}

void Animator::OnFrame(std::int64_t now)
{
    const auto scope = FrameAudit::Time("animator");
    State& state = Shared();
    const double dt = state.LastFrame == 0
                          ? 1.0 / 60
                          : std::clamp(double(now - state.LastFrame) / TicksPerSecond, 0.0, MaxFrame);
    state.LastFrame = now;

    // Writing a property runs no handler, so the map does not change under the loop.
    for (auto it = state.Tracks.begin(); it != state.Tracks.end();) {
        Track& track = it->second;
        if (track.Delay > 0) {
            track.Delay -= dt;
            ++it;
            continue;
        }
        // A settling spring's last step lands on the target exactly, so the last write puts it there.
        const bool moving = track.Value.Step(dt);
        it = TryWrite(track) && moving ? std::next(it) : state.Tracks.erase(it);
    }
    if (state.Tracks.empty())
        state.Frames.Reset();
}

} // namespace VorleQuib
