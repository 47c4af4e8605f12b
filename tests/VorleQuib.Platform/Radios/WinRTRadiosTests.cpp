/*
 * Drives the WinRT radio wrapper with fakes in place of the system's objects. The fake statics
 * answer a request with a vector, the vector hands out the fake radios, and a radio takes the
 * wrapper's change handler and its switch requests. The tests set raw numbers on the fakes and
 * expect the matching enum values from the wrapper, and the other way round for a switch. Answers
 * come back asynchronously, so each is waited for. The fakes count references, which lets the
 * first test check at the end that the wrapper gave back what it took.
 */
#include "VorleQuib.Platform/Radios/WinRTRadios.h"

#include "VorleQuib.Platform/WinRT/Doubles.h"
#include "support/SignalCount.h"
#include "support/Support.h"

using namespace VorleQuib;
using namespace VorleQuib::WinRT;
using namespace VorleQuib::WinRT::Doubles;

namespace {

using AccessOperation = FakeOperation<std::int32_t>;

// The new operation's first reference passes to the caller, who hands it on as the result. The
// status is the raw number that the wrapper has to translate: the tests expect 1 as Allowed, 2 as
// DeniedByUser and 3 as DeniedBySystem.
AccessOperation* Answer(std::int32_t status)
{
    auto* operation = new AccessOperation(AsyncOperationIid<RadioAccessStatus>());
    operation->CompleteElsewhere(status);
    return operation;
}

/// One radio as the system plays it; its switch answers as `Access` says.
class FakeRadio final : public Counted<RadioAbi> {
public:
    FakeRadio(std::int32_t kind, std::int32_t state) : kind_(kind), State(state) {}

    // Answers for the radio's own interface and its two bases with one pointer, and nulls the
    // result for other ids, as COM requires.
    Hresult QueryInterface(const Guid& iid, void** object) override
    {
        if (iid != RadioAbi::Iid && iid != Inspectable::Iid && iid != Unknown::Iid)
            return *object = nullptr, Results::NoInterface;
        *object = static_cast<RadioAbi*>(this);
        // The caller releases the pointer it gets, so that reference is counted here.
        AddRef();
        return Results::Ok;
    }
    Hresult SetStateAsync(std::int32_t state, AsyncOperation** operation) override
    {
        // Only a granted request changes the state. A refused one still completes as an operation
        // and carries the refusal as its result, not as a failed call.
        if (Access == 1)
            State = state;
        *operation = Answer(Access);
        return Results::Ok;
    }
    Hresult add_StateChanged(Unknown* handler, EventToken* token) override
    {
        // The handler comes in as a borrowed pointer. Adopting takes over a reference without
        // adding one, so it is added first; otherwise the later Reset would release the caller's.
        handler->AddRef();
        handler_ = ComPtr<Unknown>::Adopt(handler);
        token->Value = 7;
        return Results::Ok;
    }
    Hresult remove_StateChanged(EventToken token) override
    {
        // The wrapper must hand back the very token it got from add_StateChanged.
        EXPECT_EQ(token.Value, 7);
        handler_.Reset();
        return Results::Ok;
    }
    Hresult get_State(std::int32_t* state) override { return *state = State, Results::Ok; }
    Hresult get_Name(void**) override { return Results::Fail; }
    Hresult get_Kind(std::int32_t* kind) override { return *kind = kind_, Results::Ok; }

    /// As the system raises it, from a thread of its own.
    void Switch(std::int32_t state)
    {
        // The state is set before the handler runs, so a handler that reads it sees the new value.
        // A handler must be subscribed by now. The join means it has returned when Switch does,
        // though the wrapper's signal may still be on its way to the test's thread.
        State = state;
        std::thread([this] { static_cast<EventCallback*>(handler_.Get())->Invoke(this, nullptr); }).join();
    }
    bool IsSubscribed() const { return bool(handler_); }

    std::int32_t Access = 1;

private:
    std::int32_t kind_;
    ComPtr<Unknown> handler_;

public:
    std::atomic<std::int32_t> State;
};

class FakeVector final : public Counted<RadioVector> {
public:
    explicit FakeVector(std::vector<FakeRadio*> radios) : radios_(std::move(radios)) {}

    Hresult QueryInterface(const Guid&, void** object) override
    {
        *object = static_cast<RadioVector*>(this);
        AddRef();
        return Results::Ok;
    }
    Hresult GetAt(std::uint32_t index, RadioAbi** radio) override
    {
        // An index past the end fails and leaves the result untouched.
        if (index >= radios_.size())
            return Results::Fail;
        radios_[index]->AddRef();
        *radio = radios_[index];
        return Results::Ok;
    }
    Hresult get_Size(std::uint32_t* size) override
    {
        return *size = std::uint32_t(radios_.size()), Results::Ok;
    }

private:
    // Borrowed pointers: the test keeps the first reference to each radio, so the radios have to
    // outlive the vector.
    std::vector<FakeRadio*> radios_;
};

class FakeStatics final : public Counted<RadioStatics> {
public:
    Hresult QueryInterface(const Guid&, void** object) override
    {
        *object = static_cast<RadioStatics*>(this);
        AddRef();
        return Results::Ok;
    }
    Hresult GetRadiosAsync(AsyncOperation** operation) override
    {
        auto* call = new FakeOperation<RadioVector*>(AsyncOperationIid<ComPtr<RadioVector>>());
        auto* vector = new FakeVector(Radios);
        // The call hands out references to what it holds; the statics keep it.
        answers_.push_back(ComPtr<RadioVector>::Adopt(vector));
        call->CompleteElsewhere(vector);
        *operation = call;
        return Results::Ok;
    }
    Hresult GetDeviceSelector(void**) override { return Results::Fail; }
    Hresult FromIdAsync(void*, AsyncOperation**) override { return Results::Fail; }
    Hresult RequestAccessAsync(AsyncOperation** operation) override
    {
        *operation = Answer(Access);
        return Results::Ok;
    }

    // Copied into the vector at each request, so a later change shows only in the next answer.
    std::vector<FakeRadio*> Radios;
    // The answer to the general access request, separate from the `Access` of a single radio.
    std::int32_t Access = 1;

private:
    std::vector<ComPtr<RadioVector>> answers_;
};

} // namespace

TEST(WinRTRadios, TranslatesRadiosTheirStatesAndSwitches)
{
    auto* wifi = new FakeRadio(1, 1);
    auto* bluetooth = new FakeRadio(3, 2);
    auto* statics = new FakeStatics();
    statics->Radios = {wifi, bluetooth};
    QObject owner;
    {
        // The wrapper takes over the only reference to the statics. The raw pointer stays usable
        // below just as long as `radios` lives.
        const auto radios = WinRTRadios(ComPtr<RadioStatics>::Adopt(statics), "absent");
        std::vector<std::shared_ptr<Radio>> found;
        radios->GetRadios(owner, [&](std::vector<std::shared_ptr<Radio>> list) { found = std::move(list); },
                          {});
        ASSERT_TRUE(WaitUntil([&] { return found.size() == 2; }));
        // Raw kinds 1 and 3 are Wi-Fi and Bluetooth; raw states 1 and 2 are On and Off.
        EXPECT_EQ(found[0]->Kind(), RadioKind::WiFi);
        EXPECT_EQ(found[0]->State(), RadioState::On);
        EXPECT_EQ(found[1]->Kind(), RadioKind::Bluetooth);
        EXPECT_EQ(found[1]->State(), RadioState::Off);

        SignalCount changed(found[1].get(), &Radio::StateChanged);
        // Bluetooth goes from 2 to 1 as if switched elsewhere, and the wrapper has to raise its
        // own signal for it.
        bluetooth->Switch(1);
        EXPECT_TRUE(WaitUntil([&] { return changed.count() == 1; }));
        EXPECT_EQ(found[1]->State(), RadioState::On);

        std::optional<RadioAccess> answer;
        found[0]->SetState(RadioState::Off, owner, [&](RadioAccess access) { answer = access; }, {});
        ASSERT_TRUE(WaitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, RadioAccess::Allowed);
        EXPECT_EQ(wifi->State, 2);

        // From here the radio refuses. Wi-Fi was just set to 2, so a request for On must leave it
        // at 2 and report the refusal.
        wifi->Access = 2;
        answer.reset();
        found[0]->SetState(RadioState::On, owner, [&](RadioAccess access) { answer = access; }, {});
        ASSERT_TRUE(WaitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, RadioAccess::DeniedByUser);
        EXPECT_EQ(wifi->State, 2);

        statics->Access = 3;
        answer.reset();
        radios->RequestAccess(owner, [&](RadioAccess access) { answer = access; }, {});
        ASSERT_TRUE(WaitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, RadioAccess::DeniedBySystem);
    }
    // Every radio's handler went with its wrapper, and no reference is left over.
    EXPECT_FALSE(wifi->IsSubscribed());
    EXPECT_FALSE(bluetooth->IsSubscribed());
    // The one left is the reference from `new`, which belongs to the test. Reading the count is
    // valid only because of it, and the releases below give it up.
    EXPECT_EQ(wifi->References, 1U);
    wifi->Release();
    bluetooth->Release();
}

TEST(WinRTRadios, FailsWithTheReasonWithoutTheRadioClass)
{
    QObject owner;
    // Without statics the second argument becomes the failure's message, and the success callback
    // must not run.
    const auto radios = WinRTRadios({}, "the radio class is unavailable");
    QString failure;
    radios->GetRadios(
        owner, [](auto) { ADD_FAILURE(); }, [&](const QString& message) { failure = message; });
    ASSERT_TRUE(WaitUntil([&] { return !failure.isEmpty(); }));
    EXPECT_EQ(failure, "the radio class is unavailable");
}
