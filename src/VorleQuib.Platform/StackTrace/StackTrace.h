#pragma once

#include <QString>

#include <exception>

/// Where the program was when something went wrong, for the log. Every throw on every thread notes its stack
/// (the last few on each thread), so that a failure caught far from where it began still tells where that
/// was. The frames read "module+0x1a2b" and, where the module exports it, the function's name.
namespace VorleQuib::StackTrace {

/// The frames from where `error` was thrown, each as a line break and "   at " and the frame; empty when the
/// throw was not noted. Call it on the thread that caught `error`, while handling it.
QString Of(const std::exception& error);

/// The calling thread's frames now, in the same form.
QString Here();

} // namespace VorleQuib::StackTrace
