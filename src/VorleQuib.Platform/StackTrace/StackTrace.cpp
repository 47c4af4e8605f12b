#include "VorleQuib.Platform/StackTrace/StackTrace.h"

#include "VorleQuib.Platform/StackTrace/StackFrames.h"

#include <algorithm>
#include <array>

namespace VorleQuib::StackTrace {
namespace {

/// A throw and its frames.
struct Noted {
    const void* Object = nullptr;
    Detail::Frames Frames;
};

/// The last throws of this thread; a failure is handled before many more are thrown.
thread_local std::array<Noted, 4> noted;
thread_local std::size_t nextNoted = 0;

QString Format(const Detail::Frames& frames)
{
    QString text;
    for (int i = 0; i < frames.Count; ++i)
        text += "\n   at " + Detail::Describe(frames.Addresses[std::size_t(i)]);
    return text;
}

} // namespace

namespace Detail {

void Capture(Frames& frames, void* from) noexcept
{
    std::array<void*, std::tuple_size_v<decltype(frames.Addresses)> + 16> all{};
    const int count = RawFrames(all.data(), int(all.size()));
    const auto start = std::find(all.begin(), all.begin() + count, from);
    const auto first = start == all.begin() + count ? all.begin() : start;
    frames.Count =
        int(std::min<std::ptrdiff_t>(all.begin() + count - first, std::ptrdiff_t(frames.Addresses.size())));
    std::copy_n(first, frames.Count, frames.Addresses.begin());
}

void NoteThrow(const void* object, void* from) noexcept
{
    Noted& slot = noted[nextNoted++ % noted.size()];
    slot.Object = object;
    Capture(slot.Frames, from);
}

} // namespace Detail

QString Of(const std::exception& error)
{
    // The handler sees the thrown object itself; a newer throw of the same address is the later one.
    for (std::size_t i = 0; i < noted.size(); ++i) {
        const Noted& slot = noted[(nextNoted + noted.size() - 1 - i) % noted.size()];
        if (slot.Object == &error)
            return Format(slot.Frames);
    }
    return {};
}

[[gnu::noinline]] QString Here()
{
    Detail::Frames frames;
    Detail::Capture(frames, __builtin_return_address(0));
    return Format(frames);
}

} // namespace VorleQuib::StackTrace
