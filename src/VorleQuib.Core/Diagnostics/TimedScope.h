#pragma once

#include <chrono>
#include <string_view>

namespace VorleQuib {

/// Measures from its construction to its end and hands the name and the milliseconds to `Record`, also when the
/// measured code throws.
template <void (*Record)(std::string_view name, double milliseconds)>
class TimedScope {
public:
    /// `name` is a literal.
    explicit TimedScope(std::string_view name) : name_(name), start_(std::chrono::steady_clock::now()) {}

    ~TimedScope()
    {
        Record(name_,
               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count());
    }

    TimedScope(const TimedScope&) = delete;
    TimedScope& operator=(const TimedScope&) = delete;

private:
    std::string_view name_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace VorleQuib
