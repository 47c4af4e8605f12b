#pragma once

#include <QString>

#include <array>

/// What each system's side of the stack trace gives the shared part.
namespace VorleQuib::StackTrace::Detail {

struct Frames {
    std::array<void*, 24> Addresses{};
    int Count = 0;
};

/// The calling thread's return addresses, innermost first, at most `size` of them.
int RawFrames(void** addresses, int size) noexcept;
/// "module+0x1a2b", with the function's name after it where the module exports one.
QString Describe(void* address);
/// Called by the throw hook with the object being thrown and the hook's return address, where the frames start.
void NoteThrow(const void* object, void* from) noexcept;
/// The frames from `from` outward; all of them when `from` is not among them.
void Capture(Frames& frames, void* from) noexcept;

} // namespace VorleQuib::StackTrace::Detail
