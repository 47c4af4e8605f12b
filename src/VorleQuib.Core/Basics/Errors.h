#pragma once

#include <QString>

#include <functional>
#include <stdexcept>
#include <typeinfo>

namespace VorleQuib {

/// A failure whose message may be logged. Derive from it where callers tell failures apart.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
};

/// The class's name without its namespaces: "FileError".
QString TypeName(const std::type_info& type);

/// Type and message: "FileError: No space left on device".
QString Describe(const std::exception& error);

/// The message of the failure being handled, as it stands, or "unknown failure" for what is no exception class.
/// Only inside a catch block.
QString CurrentMessage();

/// Runs `action`. When it throws, logs `prefix` followed by the failure's description and returns false.
bool Guarded(const QString& prefix, const std::function<void()>& action) noexcept;

} // namespace VorleQuib
