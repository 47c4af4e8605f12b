#pragma once

#include "VorleQuib.Core/AIUsage/AIUsageModel.h"

#include <map>
#include <optional>
#include <vector>

/// Which provider's agent a process is, and whether the agents work now.
namespace VorleQuib::AIActivityClassifier {

std::optional<AIProvider> Provider(const QString& processName, const QString& commandLine);

struct Entry {
    QString Name;
    QString CommandLine;
    /// It used more than 40 ms of processor time since the previous scan.
    bool Busy = false;
};

/// A busy process makes its provider Working; a quiet one Idle unless another is busy. Providers without a
/// process are absent.
std::map<AIProvider, AIAgentActivity> Snapshot(const std::vector<Entry>& entries);

} // namespace VorleQuib::AIActivityClassifier
