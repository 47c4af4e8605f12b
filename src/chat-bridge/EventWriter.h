#pragma once

#include "VorleQuib.Core/Json/Json.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace VorleQuib::ChatBridge {

/// The version of the lines that the program and the bridge exchange.
constexpr int ProtocolVersion = 2;

/// The fields of one event line, by key.
using EventFields = std::map<std::string, Json>;

/// Writes event lines to the program: one compact JSON object a line, keys sorted by their bytes, each line one
/// uninterrupted write whatever task writes it.
class EventWriter {
public:
    /// `write` receives each whole line with its line feed; its failures are the caller's to ignore.
    explicit EventWriter(std::function<void(std::string_view)> write) : write_(std::move(write)) {}

    static std::string Encode(const EventFields& fields);

    void Emit(const EventFields& fields);
    /// A state line; the detail is left out when empty.
    void State(std::string_view state, std::string_view detail = {});

private:
    std::mutex lock_;
    std::function<void(std::string_view)> write_;
};

} // namespace VorleQuib::ChatBridge
