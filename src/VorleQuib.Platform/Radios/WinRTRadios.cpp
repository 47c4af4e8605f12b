/*
 * Turns the system's radio interface into the program's Radios and Radio objects. RuntimeRadios
 * starts asynchronous calls on the statics, and GetRadios wraps each radio it receives in a
 * WinRTRadio, which subscribes to state changes for as long as it lives. Started operations go
 * through Await and are kept in the pending_ of the object that began them, while calls that fail
 * at once report through Later. Raw numbers from the system pass through KindOf, StateOf and
 * AccessOf, so an unknown value becomes a neutral one.
 */
#include "VorleQuib.Platform/Radios/WinRTRadios.h"

#include "VorleQuib.Platform/WinRT/Events.h"
#include "VorleQuib.Platform/WinRT/Signature.h"

namespace VorleQuib {

namespace WinRT {

// Interface IDs of generic Windows Runtime types are computed from signature strings like this
// one, so a changed character here yields an ID that the system does not recognise.
QByteArray RadioAbi::Signature()
{
    return Signature::Class("Windows.Devices.Radios.Radio", Signature::Interface(Iid));
}

QByteArray RadioVector::Signature()
{
    return Signature::Generic(GenericIids::VectorView, {RadioAbi::Signature()});
}

QByteArray ResultType<RadioAccessStatus>::Signature()
{
    return Signature::Enum("Windows.Devices.Radios.RadioAccessStatus");
}

} // namespace WinRT

namespace {

using namespace WinRT;

// The cast relies on RadioKind numbering its values 0 to 4 as the system does. Anything outside,
// such as 7, becomes Other.
RadioKind KindOf(std::int32_t kind)
{
    return kind >= 0 && kind <= 4 ? static_cast<RadioKind>(kind) : RadioKind::Other;
}

RadioState StateOf(std::int32_t state)
{
    return state >= 0 && state <= 3 ? static_cast<RadioState>(state) : RadioState::Unknown;
}

RadioAccess AccessOf(RadioAccessStatus status)
{
    return status.Value >= 0 && status.Value <= 3 ? static_cast<RadioAccess>(status.Value)
                                                  : RadioAccess::Unspecified;
}

class WinRTRadio final : public Radio {
public:
    // The kind is read once and cached; if the read fails it stays Other. The radio must not be
    // null, as it is used at once.
    explicit WinRTRadio(ComPtr<RadioAbi> radio) : radio_(std::move(radio))
    {
        std::int32_t kind = 0;
        if (Succeeded(radio_->get_Kind(&kind)))
            kind_ = KindOf(kind);
        const Guid handlerIid = TypedEventHandlerIid(RadioAbi::Signature(), Signature::Object);
        RadioAbi* source = radio_.Get();
        // The add callback borrows the raw pointer, while the remove callback holds its own
        // reference, so the radio is still there when the token is given back.
        subscription_ = EventSink::Subscribe(
            *this, handlerIid,
            [source](Unknown* handler, EventToken* token) { return source->add_StateChanged(handler, token); },
            [radio = radio_](EventToken token) { return radio->remove_StateChanged(token); },
            [this](const ComPtr<Unknown>&, const ComPtr<Unknown>&) { emit StateChanged(); });
    }

    RadioKind Kind() const override { return kind_; }

    // Asked of the system on each call, so a handler of StateChanged, which carries no value,
    // reads the new state here.
    RadioState State() const override
    {
        std::int32_t state = 0;
        return Succeeded(radio_->get_State(&state)) ? StateOf(state) : RadioState::Unknown;
    }

    void SetState(RadioState target, QObject& owner, std::function<void(RadioAccess)> done,
                  Failed failed) override
    {
        ComPtr<AsyncOperation> operation;
        if (const Hresult result = radio_->SetStateAsync(std::int32_t(target), operation.Put());
            !Succeeded(result))
            return Later(owner, [failed, result] { failed(FailureText("SetStateAsync", result)); });
        // A refusal arrives through done as a RadioAccess value; failed is only for calls that end
        // in an error.
        pending_.Keep(Await<RadioAccessStatus>(
            owner, operation, [done](RadioAccessStatus status) { done(AccessOf(status)); },
            [failed](Hresult result) { failed(FailureText("SetStateAsync", result)); }));
    }

private:
    // Members are destroyed in reverse order: the pending calls go first, then the subscription,
    // and the radio reference last.
    ComPtr<RadioAbi> radio_;
    RadioKind kind_ = RadioKind::Other;
    EventSubscription subscription_;
    PendingCalls pending_;
};

class RuntimeRadios final : public Radios {
public:
    RuntimeRadios(ComPtr<RadioStatics> statics, QString unavailable)
        : statics_(std::move(statics)), unavailable_(std::move(unavailable))
    {
    }

    void GetRadios(QObject& owner, std::function<void(std::vector<std::shared_ptr<Radio>>)> done,
                   Failed failed) override
    {
        if (!statics_)
            return Later(owner, [failed, message = unavailable_] { failed(message); });
        ComPtr<AsyncOperation> operation;
        if (const Hresult result = statics_->GetRadiosAsync(operation.Put()); !Succeeded(result))
            return Later(owner, [failed, result] { failed(FailureText("GetRadiosAsync", result)); });
        pending_.Keep(Await<ComPtr<RadioVector>>(
            owner, operation,
            [done, failed](const ComPtr<RadioVector>& vector) {
                // A null vector counts as a failure, although the operation itself succeeded.
                std::uint32_t size = 0;
                if (const Hresult result = vector ? vector->get_Size(&size) : Results::Pointer;
                    !Succeeded(result))
                    return failed(FailureText("IVectorView.Size", result));
                std::vector<std::shared_ptr<Radio>> radios;
                // A radio that cannot be fetched is left out without failing the call: with a size
                // of 3 and an error at index 1, done receives two radios. Positions in the result
                // therefore need not match the system's.
                for (std::uint32_t i = 0; i < size; ++i) {
                    ComPtr<RadioAbi> radio;
                    if (Succeeded(vector->GetAt(i, radio.Put())) && radio)
                        radios.push_back(std::make_shared<WinRTRadio>(std::move(radio)));
                }
                done(std::move(radios));
            },
            [failed](Hresult result) { failed(FailureText("GetRadiosAsync", result)); }));
    }

    void RequestAccess(QObject& owner, std::function<void(RadioAccess)> done, Failed failed) override
    {
        if (!statics_)
            return Later(owner, [failed, message = unavailable_] { failed(message); });
        ComPtr<AsyncOperation> operation;
        if (const Hresult result = statics_->RequestAccessAsync(operation.Put()); !Succeeded(result))
            return Later(owner, [failed, result] { failed(FailureText("RequestAccessAsync", result)); });
        pending_.Keep(Await<RadioAccessStatus>(
            owner, operation, [done](RadioAccessStatus status) { done(AccessOf(status)); },
            [failed](Hresult result) { failed(FailureText("RequestAccessAsync", result)); }));
    }

private:
    ComPtr<RadioStatics> statics_;
    QString unavailable_;
    PendingCalls pending_;
};

} // namespace

std::unique_ptr<Radios> WinRTRadios(ComPtr<RadioStatics> statics, const QString& unavailable)
{
    return std::make_unique<RuntimeRadios>(std::move(statics), unavailable);
}

} // namespace VorleQuib
