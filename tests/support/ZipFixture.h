#pragma once

#include <QByteArray>

#include <utility>
#include <vector>

namespace VorleQuib::Tests {

/// A ZIP archive of the given entries, deflated, as a word processor or a release script packages them.
QByteArray ZipOf(const std::vector<std::pair<const char*, QByteArray>>& entries);

} // namespace VorleQuib::Tests
