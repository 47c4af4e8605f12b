#pragma once

#include "VorleQuib.Core/AIUsage/AIUsageModel.h"
#include "VorleQuib.Core/Json/Json.h"

#include <optional>
#include <vector>

/// Turns each provider's usage answer into its limit windows, in the order they are shown. Missing or mistyped
/// values are skipped, never thrown.
namespace VorleQuib::AIUsageResponseParser {

std::vector<AIUsageWindow> Codex(const Json& answer);
std::vector<AIUsageWindow> Claude(const Json& answer);
std::vector<AIUsageWindow> OpenCode(const Json& answer, Instant now);
std::vector<AIUsageWindow> Zai(const Json& answer);
/// The credits answer first, then the billing answer; only those that were objects.
std::vector<AIUsageWindow> Grok(const std::vector<Json>& answers);
std::optional<AIUsageWindow> Xai(const Json& answer, std::optional<double> monthlyBudget);
std::vector<AIUsageWindow> Cursor(const Json& answer);
std::vector<AIUsageWindow> Copilot(const Json& answer);
std::vector<AIUsageWindow> Antigravity(const Json& groups);
std::vector<AIUsageWindow> ClinePass(const Json& answer);

/// 300 gives "5h", 43200 "4w".
QString Period(int minutes);
/// Each word with an upper-case first letter and the rest lower-case.
QString Capitalized(const QString& text);

} // namespace VorleQuib::AIUsageResponseParser
