#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace VorleQuib {

namespace Detail {
struct EventState {
    virtual ~EventState() = default;
    virtual void Remove(std::uint64_t id) = 0;
};
} // namespace Detail

/// Ends one subscription of an Event. Copies end the same one; it may outlive the event.
class EventConnection {
public:
    EventConnection() = default;
    EventConnection(std::weak_ptr<Detail::EventState> state, std::uint64_t id)
        : state_(std::move(state)), id_(id)
    {
    }

    void Disconnect()
    {
        if (auto state = state_.lock())
            state->Remove(id_);
        state_.reset();
    }

private:
    std::weak_ptr<Detail::EventState> state_;
    std::uint64_t id_ = 0;
};

/// Disconnects when it goes out of scope.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(EventConnection connection) : connection_(std::move(connection)) {}
    ScopedConnection(ScopedConnection&& other) noexcept : connection_(std::exchange(other.connection_, {})) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept
    {
        if (this != &other) {
            connection_.Disconnect();
            connection_ = std::exchange(other.connection_, {});
        }
        return *this;
    }
    ~ScopedConnection() { connection_.Disconnect(); }

private:
    EventConnection connection_;
};

/// A list of handlers, raised in the order they were added. A handler may add or remove handlers, raise the
/// event again, or destroy the object that holds the event: a handler removed while the event is being raised
/// is not called any more, one added meanwhile is called from the next raise on, and raising stops when the
/// event itself is gone.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event()
    {
        if (state_)
            state_->Alive = false;
    }

    EventConnection Add(Handler handler)
    {
        State& state = Ensure();
        const std::uint64_t id = ++state.LastId;
        state.Slots.push_back(std::make_shared<Slot>(Slot{id, std::move(handler), nullptr, false}));
        return EventConnection(state_, id);
    }

    /// The handler is dropped when `owner` is destroyed and is never called after that.
    EventConnection Add(const QObject& owner, Handler handler)
    {
        State& state = Ensure();
        const std::uint64_t id = ++state.LastId;
        state.Slots.push_back(std::make_shared<Slot>(Slot{id, std::move(handler), &owner, true}));
        return EventConnection(state_, id);
    }

    void Raise(Args... args) const
    {
        if (!state_ || state_->Slots.empty())
            return;
        const std::shared_ptr<State> state = state_;
        const std::vector<std::shared_ptr<Slot>> snapshot = state->Slots;
        for (const auto& slot : snapshot) {
            if (!state->Alive)
                return;
            if (slot->Removed || (slot->Owned && !slot->Owner))
                continue;
            const Handler handler = slot->Call;
            handler(args...);
        }
    }

    bool HasHandlers() const { return state_ && !state_->Slots.empty(); }

    void Clear()
    {
        if (!state_)
            return;
        for (const auto& slot : state_->Slots)
            slot->Removed = true;
        state_->Slots.clear();
    }

private:
    struct Slot {
        std::uint64_t Id;
        Handler Call;
        QPointer<const QObject> Owner;
        bool Owned;
        bool Removed = false;
    };

    struct State : Detail::EventState {
        std::vector<std::shared_ptr<Slot>> Slots;
        std::uint64_t LastId = 0;
        bool Alive = true;

        void Remove(std::uint64_t id) override
        {
            std::erase_if(Slots, [id](const std::shared_ptr<Slot>& slot) {
                if (slot->Id != id)
                    return false;
                slot->Removed = true;
                return true;
            });
        }
    };

    State& Ensure()
    {
        if (!state_)
            state_ = std::make_shared<State>();
        // Owners that are gone leave their slots behind; sweep them now and then.
        std::erase_if(state_->Slots,
                      [](const std::shared_ptr<Slot>& slot) { return slot->Owned && !slot->Owner; });
        return *state_;
    }

    std::shared_ptr<State> state_;
};

} // namespace VorleQuib
