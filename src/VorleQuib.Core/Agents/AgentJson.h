#pragma once

#include "VorleQuib.Core/Json/Json.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

/// Tolerant reading of the agents' hook JSON: a missing object, a missing member or one of another JSON type is
/// absent, never an error.
namespace VorleQuib::AgentJson {

std::optional<QString> Str(const Json* object, std::string_view key);
std::optional<bool> Bool(const Json* object, std::string_view key);
/// A whole number, saturated to 64 bits; a fraction is absent.
std::optional<std::int64_t> Int(const Json* object, std::string_view key);
/// The member when it is an object.
const Json* Object(const Json* object, std::string_view key);
/// The member when it is an array.
const Json* Array(const Json* object, std::string_view key);

/// Strict: no comments, trailing commas or byte-order mark; nothing for any value but an object.
std::optional<Json> ParseObject(std::string_view bytes);

/// The last part of a path, "/" and "\" alike, trailing separators dropped.
QString LastPathComponent(const QString& path);

/// The buffer's lines at line feeds, each without a carriage return at its end; empty lines are skipped.
std::vector<std::string_view> Lines(std::string_view buffer);

} // namespace VorleQuib::AgentJson
