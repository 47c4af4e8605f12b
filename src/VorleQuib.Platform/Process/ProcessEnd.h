#pragma once

namespace VorleQuib::ProcessEnd {

/// Ends this process with `status` once the program has done all it does on quitting. On Windows the system's
/// libraries are not asked to tidy up first: under Wine the C++ runtime's own tidying at exit was seen to wait
/// for good, after the program had saved everything and let go of its windows. On Linux this is a normal exit.
[[noreturn]] void Now(int status);

} // namespace VorleQuib::ProcessEnd
