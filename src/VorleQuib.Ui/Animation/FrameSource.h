#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace VorleQuib {

/// The one per-frame callback of the UI thread. Its timer runs at the display's refresh only while at least one
/// handler is subscribed, so an idle program draws no frames on anyone's account. A handler that throws is
/// logged (once) and stays subscribed; nothing it throws reaches Qt's event loop. UI thread only.
class FrameSource {
public:
    /// Ends its subscription when it is destroyed or reset; it may outlive the source.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription() { Reset(); }

        void Reset();
        explicit operator bool() const { return id_ != 0; }

    private:
        friend class FrameSource;
        explicit Subscription(std::uint64_t id) : id_(id) {}
        std::uint64_t id_ = 0;
    };

    /// `handler` runs once a frame, from the next frame on, until the subscription ends. A handler may
    /// subscribe and unsubscribe others, or itself, while it runs.
    [[nodiscard]] static Subscription Subscribe(std::function<void()> handler);

    static int HandlerCount();
    /// Whether the frame timer is running.
    static bool IsTicking();
    /// The time between two frames, from the refresh rate of the primary display.
    static int IntervalMilliseconds();

    /// Runs every handler once, as a frame does.
    static void RaiseFrame();

private:
    static void Unsubscribe(std::uint64_t id);
    static void UpdateTimer();
};

} // namespace VorleQuib
