#pragma once

#include "VorleQuib.Core/Diagnostics/WorkAudit.h"

/// Processor times and thread names of this process.
namespace VorleQuib::ProcessStats {

ProcessTimes Read();

std::uint64_t CurrentThreadId();

/// Empty when the thread has no name, or the system cannot tell.
QString CurrentThreadName();

/// All of the above, for WorkAudit::Install.
inline WorkAuditSystem ForWorkAudit()
{
    return {.ReadTimes = &Read, .CurrentThreadId = &CurrentThreadId, .CurrentThreadName = &CurrentThreadName};
}

} // namespace VorleQuib::ProcessStats
