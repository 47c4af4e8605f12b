/*
 * Keeps one process-wide list of elements and one frame subscription that repaints them all. Set
 * edits the list and then starts or drops the subscription to match, while Now reads a clock that
 * Set leaves running.
 */
#include "VorleQuib.Ui/Controls/SpinClock.h"

#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Ui/Animation/FrameSource.h"
#include "VorleQuib.Ui/Core/Element.h"

#include <algorithm>
#include <vector>

namespace VorleQuib {
namespace {

struct Spinning {
    std::vector<Element*> Elements;
    FrameSource::Subscription Frames;
    Stopwatch Clock;
};

Spinning& State()
{
    // Never destroyed: spinners may outlive static destruction order.
    static Spinning* state = new Spinning;
    return *state;
}

void Tick()
{
    // This walks the live list, so Repaint must not lead back into Set.
    for (Element* element : State().Elements)
        element->Repaint();
}

} // namespace

void SpinClock::Set(Element& element, bool spinning)
{
    Spinning& state = State();
    const auto found = std::find(state.Elements.begin(), state.Elements.end(), &element);
    // Repeating the current state does nothing, so an element is never listed twice and the erase
    // below always has a valid position.
    if (spinning == (found != state.Elements.end()))
        return;
    if (spinning)
        state.Elements.push_back(&element);
    else
        state.Elements.erase(found);
    // Spinners ride on the one frame callback, subscribed only while one of them spins.
    if (state.Elements.empty())
        state.Frames.Reset();
    else if (!state.Frames)
        state.Frames = FrameSource::Subscribe(&Tick);
}

bool SpinClock::IsRunning()
{
    return bool(State().Frames);
}

int SpinClock::Spinners()
{
    return int(State().Elements.size());
}

double SpinClock::Now()
{
    return State().Clock.Elapsed().count();
}

} // namespace VorleQuib
