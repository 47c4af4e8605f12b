#include "VorleQuib.Ui/Controls/SpinClock.h"

#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Ui/Core/Element.h"

#include <algorithm>
#include <vector>

namespace VorleQuib {
namespace {

constexpr Seconds FrameInterval{1.0 / 60};

struct Spinning {
    std::vector<Element*> Elements;
    Timer Frames;
    Stopwatch Clock;
};

Spinning& State()
{
    // Never destroyed: spinners may outlive static destruction order, and a timer must not outlive the
    // application object.
    static Spinning* state = new Spinning;
    return *state;
}

void Tick()
{
    for (Element* element : State().Elements)
        element->Repaint();
}

} // namespace

void SpinClock::Set(Element& element, bool spinning)
{
    Spinning& state = State();
    const auto found = std::find(state.Elements.begin(), state.Elements.end(), &element);
    if (spinning == (found != state.Elements.end()))
        return;
    if (spinning)
        state.Elements.push_back(&element);
    else
        state.Elements.erase(found);
    if (state.Elements.empty())
        state.Frames.Stop();
    else if (!state.Frames.IsRunning())
        state.Frames.Repeat(FrameInterval, &Tick);
}

bool SpinClock::IsRunning()
{
    return State().Frames.IsRunning();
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
