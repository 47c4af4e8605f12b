#pragma once

namespace VorleQuib::ProcessEnd {

/// What the start does, on the UI thread, so that the process can end later. On Windows the image plug-ins load
/// here: loaded first by a decode on the pool (cover art, a clipboard image), they kept the process from ending
/// under Wine. On Linux nothing: the plug-ins and their libraries load at the first decode, so that an idle
/// program holds none of them.
void Prepare();

/// Ends this process with `status` once the program has done all it does on quitting. The libraries are not
/// asked to tidy up first, as they were seen to fail at it after the program had saved everything and let go of
/// its windows: under Wine the C++ runtime's own tidying at exit waited for good, and on Linux Qt Multimedia's
/// sound device engine now and then ended the process with libpulse's assertion. The sanitizer builds' leak
/// check still runs.
[[noreturn]] void Now(int status);

} // namespace VorleQuib::ProcessEnd
