#include "VorleQuib.Platform/WinRT/Async.h"

#include "Doubles.h"
#include "support/Support.h"

#include <QCoreApplication>
#include <QThread>

namespace VorleQuib::WinRT {
namespace {

using Doubles::FakeOperation;
using Doubles::FakeThing;
using Doubles::Thing;

/// What a test learns from the handlers of one call.
struct Outcome {
    std::optional<bool> Value;
    std::optional<Hresult> Failure;
    bool OnUiThread = false;
    int Calls = 0;
};

struct AsyncFixture : testing::Test {
    /// A fresh call, held only by the test until Await shares it.
    ComPtr<FakeOperation<std::uint8_t>> NewOperation()
    {
        return ComPtr<FakeOperation<std::uint8_t>>::Adopt(
            new FakeOperation<std::uint8_t>(AsyncOperationIid<bool>()));
    }

    PendingCall AwaitBool(QObject& owner, FakeOperation<std::uint8_t>* operation, Outcome& outcome)
    {
        return Await<bool>(
            owner, ComPtr<AsyncOperation>::Share(operation),
            [&outcome](bool value) {
                outcome.Value = value;
                outcome.OnUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
                ++outcome.Calls;
            },
            [&outcome](Hresult code) {
                outcome.Failure = code;
                ++outcome.Calls;
            });
    }

    QObject owner;
};

TEST_F(AsyncFixture, HandsTheResultFromAnotherThreadToTheUiThread)
{
    for (const bool value : {true, false}) {
        const auto operation = NewOperation();
        Outcome outcome;
        const PendingCall call = AwaitBool(owner, operation.Get(), outcome);
        EXPECT_TRUE(operation->HasHandler());

        operation->CompleteElsewhere(value);
        EXPECT_EQ(outcome.Calls, 0) << "the handler waits for the UI thread";
        ASSERT_TRUE(WaitUntil([&] { return outcome.Calls > 0; }));
        EXPECT_EQ(outcome.Value, value);
        EXPECT_TRUE(outcome.OnUiThread);
        EXPECT_FALSE(call.IsPending());
        EXPECT_EQ(operation->CancelCount, 0);
        // Only the test's reference and the call's hold on its handler are left.
        EXPECT_EQ(operation->References, 1u);
    }
}

TEST_F(AsyncFixture, AnswersForItsIidAndAsAnAgileObjectOnly)
{
    const auto operation = NewOperation();
    Outcome outcome;
    const PendingCall call = AwaitBool(owner, operation.Get(), outcome);
    const ComPtr<Unknown> handler = operation->Handler();
    const Guid handlerIid = Signature::GenericIid(GenericIids::AsyncOperationCompletedHandler, {"b1"});
    for (const Guid& iid : {handlerIid, Unknown::Iid, AgileObjectIid})
        EXPECT_TRUE(handler.As<Unknown>(iid)) << FormatGuid(iid);
    for (const Guid& iid : {Inspectable::Iid, AsyncOperationIid<bool>(), AsyncActionCompletedHandlerIid})
        EXPECT_FALSE(handler.As<Unknown>(iid)) << FormatGuid(iid);
}

TEST_F(AsyncFixture, ReportsErrorsAndCancellationBySomeoneElse)
{
    const struct {
        AsyncStatus status;
        Hresult code;
        Hresult expected;
    } cases[] = {
        {AsyncStatus::Error, Hresult(0x80070005), Hresult(0x80070005)},
        {AsyncStatus::Canceled, Results::Ok, Results::Cancelled},
    };
    for (const auto& [status, code, expected] : cases) {
        const auto operation = NewOperation();
        Outcome outcome;
        const PendingCall call = AwaitBool(owner, operation.Get(), outcome);
        std::thread([&, status = status, code = code] { operation->Fail(status, code); }).join();
        ASSERT_TRUE(WaitUntil([&] { return outcome.Calls > 0; }));
        EXPECT_EQ(outcome.Failure, expected);
        EXPECT_FALSE(outcome.Value);
    }
}

TEST_F(AsyncFixture, DropsTheResultOnceCancelledOrOwnerless)
{
    enum class End { Cancel, DestroyCall, DestroyOwner };
    for (const End end : {End::Cancel, End::DestroyCall, End::DestroyOwner}) {
        const auto operation = NewOperation();
        auto shortLived = std::make_unique<QObject>();
        Outcome outcome;
        auto call = std::make_unique<PendingCall>(AwaitBool(*shortLived, operation.Get(), outcome));
        if (end == End::Cancel)
            call->Cancel();
        else if (end == End::DestroyCall)
            call.reset();
        else
            shortLived.reset();
        EXPECT_EQ(operation->CancelCount, 1);

        operation->CompleteElsewhere(true);
        RunPendingEvents();
        EXPECT_EQ(outcome.Calls, 0);
        EXPECT_FALSE(call && call->IsPending());
        EXPECT_EQ(operation->References, 1u);
    }
}

TEST_F(AsyncFixture, AWaitOnACompletedCallStillAnswersOnALaterTurn)
{
    const auto operation = NewOperation();
    operation->Complete(true);
    Outcome outcome;
    const PendingCall call = AwaitBool(owner, operation.Get(), outcome);
    EXPECT_EQ(outcome.Calls, 0);
    ASSERT_TRUE(WaitUntil([&] { return outcome.Calls > 0; }));
    EXPECT_EQ(outcome.Value, true);
}

TEST_F(AsyncFixture, PassesObjectResultsWithTheirReference)
{
    using Operation = FakeOperation<Thing*>;
    const auto thing = ComPtr<FakeThing>::Adopt(new FakeThing(42));
    const auto operation = ComPtr<Operation>::Adopt(new Operation(AsyncOperationIid<ComPtr<Thing>>()));
    ComPtr<Thing> received;
    const PendingCall call = Await<ComPtr<Thing>>(owner, ComPtr<AsyncOperation>::Share(operation.Get()),
                                                  [&](ComPtr<Thing> value) { received = value; });
    operation->CompleteElsewhere(thing.Get());
    ASSERT_TRUE(WaitUntil([&] { return bool(received); }));
    std::int32_t number = 0;
    received->get_Number(&number);
    EXPECT_EQ(number, 42);
    received.Reset();
    // The reference that the result handed over is gone with the last copy; only the test's own is left.
    EXPECT_EQ(thing->References, 1u);
}

/// IAsyncAction, completing on another thread.
class FakeAction final : public Doubles::Counted<AsyncAction> {
public:
    Hresult QueryInterface(const Guid& iid, void** object) override
    {
        if (iid != AsyncAction::Iid && iid != Inspectable::Iid && iid != Unknown::Iid)
            return *object = nullptr, Results::NoInterface;
        *object = static_cast<AsyncAction*>(this);
        AddRef();
        return Results::Ok;
    }
    Hresult put_Completed(Unknown* handler) override
    {
        handler_ = ComPtr<Unknown>::Share(handler);
        return Results::Ok;
    }
    Hresult get_Completed(Unknown**) override { return Results::Fail; }
    Hresult GetResults() override { return result_; }

    void Finish(Hresult result)
    {
        result_ = result;
        const auto status = Succeeded(result) ? AsyncStatus::Completed : AsyncStatus::Error;
        std::thread([&] { static_cast<CompletionCallback*>(handler_.Get())->Invoke(this, status); }).join();
    }

private:
    ComPtr<Unknown> handler_;
    Hresult result_ = Results::Ok;
};

TEST_F(AsyncFixture, AwaitsActions)
{
    const auto action = ComPtr<FakeAction>::Adopt(new FakeAction);
    bool done = false;
    const PendingCall call = Await(owner, ComPtr<AsyncAction>::Share(action.Get()), [&] { done = true; });
    action->Finish(Results::Ok);
    EXPECT_TRUE(WaitUntil([&] { return done; }));
}

TEST_F(AsyncFixture, ARefusedHandlerFailsOnALaterTurn)
{
    const auto operation = NewOperation();
    const auto other = NewOperation();
    Outcome first, second;
    const PendingCall firstCall = AwaitBool(owner, operation.Get(), first);
    // The double takes one handler only, as the system does.
    const PendingCall secondCall = AwaitBool(owner, operation.Get(), second);
    EXPECT_EQ(second.Calls, 0);
    ASSERT_TRUE(WaitUntil([&] { return second.Calls > 0; }));
    EXPECT_EQ(second.Failure, Results::IllegalMethodCall);
    EXPECT_TRUE(firstCall.IsPending());
}

} // namespace
} // namespace VorleQuib::WinRT
