#include "VorleQuib.Platform/WinRT/Events.h"

#include "Doubles.h"
#include "support/Support.h"

#include <QCoreApplication>
#include <QThread>

namespace VorleQuib::WinRT {
namespace {

using Doubles::FakeSource;
using Doubles::FakeThing;
using Doubles::Thing;

const Guid ChangedHandlerIid = TypedEventHandlerIid(Signature::Object, Thing::Signature());

struct EventFixture : testing::Test {
    EventSubscription Listen(QObject& owner, std::function<void(std::int32_t)> received)
    {
        return Subscribe<Inspectable, Thing>(
            owner, ChangedHandlerIid,
            [source = source](Unknown* handler, EventToken* token) {
                return source->add_Changed(handler, token);
            },
            [source = source](EventToken token) { return source->remove_Changed(token); },
            [this, received](const ComPtr<Inspectable>& sender, const ComPtr<Thing>& args) {
                EXPECT_EQ(sender.Get(), static_cast<Inspectable*>(source.Get()));
                EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
                std::int32_t number = 0;
                args->get_Number(&number);
                received(number);
            });
    }

    void RaiseElsewhere(std::int32_t number)
    {
        const auto args = ComPtr<FakeThing>::Adopt(new FakeThing(number));
        std::thread([&] { source->Raise(args.Get()); }).join();
    }

    ComPtr<FakeSource> source = ComPtr<FakeSource>::Adopt(new FakeSource);
    QObject owner;
};

TEST_F(EventFixture, DeliversEventsFromOtherThreadsInOrderOnTheUiThread)
{
    std::vector<std::int32_t> received;
    const EventSubscription subscription = Listen(owner, [&](std::int32_t n) { received.push_back(n); });
    ASSERT_TRUE(subscription.IsActive());
    const ComPtr<Unknown> handler = source->FirstHandler();
    for (const Guid& iid : {ChangedHandlerIid, Unknown::Iid, AgileObjectIid})
        EXPECT_TRUE(handler.As<Unknown>(iid)) << FormatGuid(iid);
    EXPECT_FALSE(handler.As<Unknown>(Inspectable::Iid));

    RaiseElsewhere(1);
    RaiseElsewhere(2);
    EXPECT_TRUE(received.empty());
    ASSERT_TRUE(WaitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<std::int32_t>{1, 2}));
}

TEST_F(EventFixture, RemovesItsHandlerAndDropsWhatWasStillOnItsWay)
{
    enum class End { Reset, Destroy, DestroyOwner, InsideHandler };
    for (const End end : {End::Reset, End::Destroy, End::DestroyOwner, End::InsideHandler}) {
        auto shortLived = std::make_unique<QObject>();
        int received = 0;
        auto subscription = std::make_unique<EventSubscription>();
        *subscription = Listen(*shortLived, [&](std::int32_t) {
            ++received;
            if (end == End::InsideHandler)
                subscription->Reset();
        });
        const int removedBefore = source->Removed;
        if (end == End::InsideHandler) {
            RaiseElsewhere(1);
            RaiseElsewhere(2);
            ASSERT_TRUE(WaitUntil([&] { return received > 0; }));
        } else {
            RaiseElsewhere(1);
            if (end == End::Reset)
                subscription->Reset();
            else if (end == End::Destroy)
                subscription.reset();
            else
                shortLived.reset();
        }
        RunPendingEvents();
        EXPECT_EQ(received, end == End::InsideHandler ? 1 : 0);
        EXPECT_EQ(source->HandlerCount(), 0u);
        EXPECT_EQ(source->Removed, removedBefore + 1);
        EXPECT_FALSE(subscription && subscription->IsActive());
    }
    EXPECT_EQ(source->References, 1u);
}

TEST_F(EventFixture, ARefusedHandlerGivesAnInactiveSubscription)
{
    source->Refuse = true;
    const EventSubscription subscription = Listen(owner, [](std::int32_t) {});
    EXPECT_FALSE(subscription.IsActive());
    EXPECT_EQ(source->Removed, 0);
}

} // namespace
} // namespace VorleQuib::WinRT
