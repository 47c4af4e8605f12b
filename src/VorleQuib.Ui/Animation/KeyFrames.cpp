/*
 * Moves properties of elements to a target over a fixed time. Start records a run in a map keyed
 * by element and property and subscribes to the frame source; OnFrame then works out each run's
 * value from the clock, writes it and drops the runs that are done. StopIfIdle gives up the
 * subscription once the map is empty, so code that removes runs has to call it.
 */
#include "VorleQuib.Ui/Animation/KeyFrames.h"

#include "VorleQuib.Ui/Animation/FrameSource.h"
#include "VorleQuib.Ui/Core/Element.h"

#include "VorleQuib.Core/Diagnostics/FrameAudit.h"
#include "VorleQuib.Core/Diagnostics/FrameClock.h"

#include <QPointer>

#include <cmath>
#include <map>

namespace VorleQuib {
namespace {

struct Run {
    // Turns null when the element is deleted, which the bare address in the map's key cannot show.
    QPointer<Element> Target;
    AnimatedProperty Property;
    double From;
    double To;
    std::int64_t Start;
    // In the clock's units, 1e7 to the second: 0.25 s is 2,500,000. Start makes it at least 1,
    // because OnFrame divides by it.
    std::int64_t Duration;
    CubicBezier Easing;
};

using Key = std::pair<const Element*, AnimatedProperty>;

struct State {
    std::map<Key, Run> Runs;
    FrameSource::Subscription Frames;
};

State& Shared()
{
    static State* state = new State;
    return *state;
}

void StopIfIdle()
{
    State& state = Shared();
    // OnFrame gets here from inside the very handler that this ends, which the frame source
    // allows.
    if (state.Runs.empty())
        state.Frames.Reset();
}

} // namespace

void KeyFrames::Start(Element& element, AnimatedProperty property, double target, double seconds,
                      CubicBezier easing)
{
    State& state = Shared();
    const Key key{&element, property};
    state.Runs.erase(key);
    // The negated comparison also catches a duration that is not a number.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        WriteProperty(element, property, target);
        StopIfIdle();
        return;
    }
    state.Runs.insert_or_assign(key, Run{
                                         .Target = &element,
                                         .Property = property,
                                         .From = ReadProperty(element, property),
                                         .To = target,
                                         .Start = FrameClock::Now(),
                                         .Duration = std::max<std::int64_t>(1, std::llround(seconds * 1e7)),
                                         .Easing = easing,
                                     });
    if (!state.Frames)
        state.Frames = FrameSource::Subscribe([] { OnFrame(FrameClock::Now()); });
}

void KeyFrames::Stop(const Element& element, AnimatedProperty property)
{
    Shared().Runs.erase(Key{&element, property});
    StopIfIdle();
}

bool KeyFrames::IsRunning(const Element& element, AnimatedProperty property)
{
    const State& state = Shared();
    const auto found = state.Runs.find(Key{&element, property});
    // A run whose element has died stays in the map until the next frame, but does not count as
    // running here.
    return found != state.Runs.end() && found->second.Target;
}

int KeyFrames::Count()
{
    return int(Shared().Runs.size());
}

void KeyFrames::OnFrame(std::int64_t now)
{
    const auto scope = FrameAudit::Time("key frames");
    State& state = Shared();
    // The loop goes over a copy of the keys and looks each one up again, so it holds even if runs
    // are added or removed on the way.
    std::vector<Key> keys;
    keys.reserve(state.Runs.size());
    for (const auto& [key, run] : state.Runs)
        keys.push_back(key);
    for (const Key& key : keys) {
        const auto found = state.Runs.find(key);
        if (found == state.Runs.end())
            continue;
        Run& run = found->second;
        if (!run.Target) {
            state.Runs.erase(found);
            continue;
        }
        const double progress = double(now - run.Start) / double(run.Duration);
        const bool done = progress >= 1;
        const double eased = done ? 1 : run.Easing.At(progress);
        // The element, property and value are taken out here because erasing a finished run
        // destroys it before the write.
        Element& target = *run.Target;
        const AnimatedProperty property = run.Property;
        // Halfway through a run from 0.2 to 1, an eased value of 0.8 gives 0.2 + 0.8 * 0.8 = 0.84.
        // The last write uses the target itself, free of rounding.
        const double value = done ? run.To : run.From + (run.To - run.From) * eased;
        if (done)
            state.Runs.erase(found);
        WriteProperty(target, property, value);
    }
    StopIfIdle();
}

} // namespace VorleQuib
