/*
 * Keeps one replaceable function and asks it anew on each query; while none is set, the answer is
 * no.
 */
#include "VorleQuib.Ui/Animation/MotionPreference.h"

namespace VorleQuib::MotionPreference {
namespace {

std::function<bool()>& Source()
{
    static std::function<bool()> source;
    return source;
}

} // namespace

void SetReducedWhen(std::function<bool()> reduced)
{
    Source() = std::move(reduced);
}

bool Reduced()
{
    return Source() && Source()();
}

} // namespace VorleQuib::MotionPreference
