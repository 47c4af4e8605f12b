#pragma once

#include "VorleQuib.Core/Diagnostics/WorkAudit.h"

/// Processor times and thread names of this process.
namespace VorleQuib::ProcessStats {

ProcessTimes Read();

std::uint64_t CurrentThreadId();

/// Empty when the thread has no name, or the system cannot tell.
QString CurrentThreadName();

/// Names the calling thread for debuggers and the work audit: "VorleQuib microphone". Linux keeps 15 bytes.
void NameCurrentThread(const QString& name);

/// All of the above, for WorkAudit::Install.
inline WorkAuditSystem ForWorkAudit()
{
    return {.ReadTimes = &Read, .CurrentThreadId = &CurrentThreadId, .CurrentThreadName = &CurrentThreadName};
}

} // namespace VorleQuib::ProcessStats
