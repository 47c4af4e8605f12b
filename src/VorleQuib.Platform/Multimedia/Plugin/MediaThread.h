#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace VorleQuib::Multimedia {

/// The thread on which the plug-in's Qt Multimedia objects live. Their signals need an event loop, and the
/// plug-in is called on the pool, whose threads have none. The thread starts on first use and ends when the
/// application does.
class MediaThread {
public:
    /// Runs `work` on the thread, waits for it and hands back its result or what it threw. On the thread
    /// itself, and once the thread has ended, `work` runs on the caller.
    template <class Work>
    static auto Run(Work work) -> std::invoke_result_t<Work>
    {
        using Result = std::invoke_result_t<Work>;
        if constexpr (std::is_void_v<Result>) {
            RunHere([&] { work(); });
        } else {
            std::optional<Result> result;
            RunHere([&] { result.emplace(work()); });
            return std::move(*result);
        }
    }

    /// Hands `work` to the thread without waiting; work is done in the order it was handed over. Once the
    /// thread has ended, `work` runs on the caller.
    static void Post(std::function<void()> work);

private:
    static void RunHere(const std::function<void()>& work);
};

} // namespace VorleQuib::Multimedia
