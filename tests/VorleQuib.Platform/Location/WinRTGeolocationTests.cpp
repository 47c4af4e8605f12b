/*
 * Runs WinRTGeolocation against fake COM objects that stand in for the Windows location classes.
 * FakeStatics answers the request for access, and FakeLocator starts a position operation whose
 * result leads through a position and a coordinate to a point with fixed numbers. The tests keep
 * plain pointers to two fakes, to choose the next answer and to read what the locator was asked
 * for. Answers come through callbacks, so each test waits for one before it checks anything.
 */
#include "VorleQuib.Platform/Location/WinRTGeolocation.h"

#include "VorleQuib.Platform/WinRT/Doubles.h"
#include "support/Support.h"

using namespace VorleQuib;
using namespace VorleQuib::WinRT;
using namespace VorleQuib::WinRT::Doubles;

namespace {

// Known to Windows as E_ACCESSDENIED; the only failure below that must be reported as a refusal of
// access.
constexpr Hresult AccessDenied = Hresult(0x80070005);

/// Answers for one iid and the base ones with a single interface.
template <class Interface>
class Simple : public Counted<Interface> {
public:
    Hresult QueryInterface(const Guid& iid, void** object) override
    {
        // The two base interfaces are answered with the same pointer, as Interface derives from
        // them. Any other iid gets null and NoInterface, so code that asks for the wrong interface
        // fails here.
        if (iid != Interface::Iid && iid != Inspectable::Iid && iid != Unknown::Iid)
            return *object = nullptr, Results::NoInterface;
        *object = static_cast<Interface*>(this);
        // The caller receives a reference of its own. The this-> is needed because the base class
        // depends on the template parameter, where a plain name is not looked up.
        this->AddRef();
        return Results::Ok;
    }
};

class FakePoint final : public Simple<GeopointAbi> {
public:
    // Latitude, longitude and altitude, in that order; the test reads back the first two.
    Hresult get_Position(BasicGeoposition* position) override
    {
        *position = {35.66, 139.7, 40};
        return Results::Ok;
    }
};

class FakeCoordinate final : public Simple<GeocoordinateWithPoint> {
public:
    // Makes a new point on each call and hands it over without a further AddRef, so the caller
    // owns it and has to release it.
    Hresult get_Point(GeopointAbi** point) override
    {
        *point = new FakePoint();
        return Results::Ok;
    }
};

class FakePosition final : public Simple<GeopositionAbi> {
public:
    // Typed as plain Inspectable; the object behind it answers a query for GeocoordinateWithPoint,
    // which leads on to the point.
    Hresult get_Coordinate(Inspectable** coordinate) override
    {
        *coordinate = new FakeCoordinate();
        return Results::Ok;
    }
};

/// A boxed number, as IReference<UInt32>.
class FakeBox final : public Counted<Inspectable> {
public:
    explicit FakeBox(std::uint32_t value) : Value(value) {}
    Hresult QueryInterface(const Guid& iid, void** object) override
    {
        // A generic interface has no fixed iid for its instances: it is computed from the
        // generic's own iid and the type arguments. A query for a reference to another type
        // therefore gets NoInterface.
        const Guid reference =
            Signature::GenericIid(MakeGuid("61c17706-2d65-11e0-9ae8-d48564015472"), {Signature::UInt32});
        if (iid != reference && iid != Inspectable::Iid && iid != Unknown::Iid)
            return *object = nullptr, Results::NoInterface;
        *object = static_cast<Inspectable*>(this);
        AddRef();
        return Results::Ok;
    }
    // Read directly by FakeLocator when the accuracy is set.
    std::uint32_t Value;
};

// Boxes UInt32 alone. The other factories fail, so an accuracy boxed as another type would not
// reach the locator.
class FakeValues final : public Simple<PropertyValueStatics> {
public:
    Hresult CreateEmpty(Inspectable**) override { return Results::Fail; }
    Hresult CreateUInt8(std::uint8_t, Inspectable**) override { return Results::Fail; }
    Hresult CreateInt16(std::int16_t, Inspectable**) override { return Results::Fail; }
    Hresult CreateUInt16(std::uint16_t, Inspectable**) override { return Results::Fail; }
    Hresult CreateInt32(std::int32_t, Inspectable**) override { return Results::Fail; }
    Hresult CreateUInt32(std::uint32_t value, Inspectable** result) override
    {
        *result = new FakeBox(value);
        return Results::Ok;
    }
};

// Implements two interfaces that each bring their own copy of the base ones. Casts to a base
// therefore have to go through one of the two by name, or they would be ambiguous.
class FakeLocator final : public Counted<GeolocatorAbi, GeolocatorWithScalarAccuracy> {
public:
    Hresult QueryInterface(const Guid& iid, void** object) override
    {
        // Each interface has its own pointer within the object. The base iids always lead to the
        // GeolocatorAbi one, since COM compares objects by their Unknown pointer and expects the
        // same each time.
        if (iid == GeolocatorWithScalarAccuracy::Iid)
            *object = static_cast<GeolocatorWithScalarAccuracy*>(this);
        else if (iid == GeolocatorAbi::Iid || iid == Inspectable::Iid || iid == Unknown::Iid)
            *object = static_cast<GeolocatorAbi*>(this);
        else
            return *object = nullptr, Results::NoInterface;
        static_cast<GeolocatorAbi*>(this)->AddRef();
        return Results::Ok;
    }
    // One override serves both interfaces, so a reference taken through either is counted in the
    // same place.
    std::uint32_t AddRef() override { return Counted::AddRef(); }
    std::uint32_t Release() override { return Counted::Release(); }
    Hresult GetIids(std::uint32_t*, Guid**) override { return Results::Fail; }
    Hresult GetRuntimeClassName(void**) override { return Results::Fail; }
    Hresult GetTrustLevel(std::int32_t*) override { return Results::Fail; }

    Hresult get_DesiredAccuracy(std::int32_t*) override { return Results::Fail; }
    Hresult put_DesiredAccuracy(std::int32_t) override { return Results::Fail; }
    Hresult get_MovementThreshold(double*) override { return Results::Fail; }
    Hresult put_MovementThreshold(double) override { return Results::Fail; }
    Hresult get_ReportInterval(std::uint32_t*) override { return Results::Fail; }
    Hresult put_ReportInterval(std::uint32_t) override { return Results::Fail; }
    Hresult get_LocationStatus(std::int32_t*) override { return Results::Fail; }
    Hresult GetGeopositionAsync(AsyncOperation**) override { return Results::Fail; }
    // Notes the two times, then returns an operation that fails if Failure is set and otherwise
    // yields a FakePosition.
    Hresult GetGeopositionAsyncWithAgeAndTimeout(std::int64_t maximumAge, std::int64_t timeout,
                                                 AsyncOperation** operation) override
    {
        MaximumAge = maximumAge;
        Timeout = timeout;
        auto* call = new FakeOperation<GeopositionAbi*>(AsyncOperationIid<ComPtr<GeopositionAbi>>());
        if (Failure) {
            // Joined at once, so the operation has already failed when the caller receives it; a
            // completion handler attached afterwards must still be told.
            std::thread([call, failure = Failure] { call->Fail(AsyncStatus::Error, failure); }).join();
        } else {
            // Held in a member because the operation is given a plain pointer; the position then
            // outlives this call.
            position_ = ComPtr<GeopositionAbi>::Adopt(new FakePosition());
            call->CompleteElsewhere(position_.Get());
        }
        *operation = call;
        return Results::Ok;
    }
    Hresult get_DesiredAccuracyInMeters(Inspectable**) override { return Results::Fail; }
    Hresult put_DesiredAccuracyInMeters(Inspectable* value) override
    {
        // The cast is unchecked: the value has to be a box made by FakeValues.
        Accuracy = static_cast<FakeBox*>(value)->Value;
        return Results::Ok;
    }

    // Read when an operation starts, so it must be set before Locate is called. Ok is zero and
    // means that a position is delivered.
    Hresult Failure = Results::Ok;
    // Both in steps of 100 ns, as WinRT counts time spans.
    std::int64_t MaximumAge = 0, Timeout = 0;
    std::uint32_t Accuracy = 0;

private:
    ComPtr<GeopositionAbi> position_;
};

class FakeStatics final : public Simple<GeolocatorStatics> {
public:
    Hresult RequestAccessAsync(AsyncOperation** operation) override
    {
        auto* call = new FakeOperation<std::int32_t>(AsyncOperationIid<GeolocationAccessStatus>());
        call->CompleteElsewhere(Status);
        *operation = call;
        return Results::Ok;
    }
    // The test expects 1 to mean allowed and 2 to mean denied. It is read at each request, so a
    // change applies from the next one.
    std::int32_t Status = 1;
};

} // namespace

TEST(WinRTGeolocation, AsksAccessAndReadsThePositionOfOneFix)
{
    // Ownership passes to the ComPtr below; this plain pointer is kept to change Status later.
    auto* statics = new FakeStatics();
    auto locator = ComPtr<GeolocatorAbi>::Adopt(new FakeLocator());
    auto* fake = static_cast<FakeLocator*>(locator.Get());
    // CreateLocator returns the same locator every time, so what Locate passes on can be read from
    // `fake` afterwards.
    const auto location = WinRTGeolocation({.Statics = ComPtr<GeolocatorStatics>::Adopt(statics),
                                            .CreateLocator = [locator] { return locator; },
                                            .Values = ComPtr<PropertyValueStatics>::Adopt(new FakeValues()),
                                            .Unavailable = "absent"});
    QObject owner;
    std::optional<LocationAccess> access;
    location->RequestAccess(owner, [&](LocationAccess answer) { access = answer; }, {});
    ASSERT_TRUE(WaitUntil([&] { return access.has_value(); }));
    EXPECT_EQ(*access, LocationAccess::Allowed);
    statics->Status = 2;
    // Without the reset the next wait would end at once on the old answer.
    access.reset();
    location->RequestAccess(owner, [&](LocationAccess answer) { access = answer; }, {});
    ASSERT_TRUE(WaitUntil([&] { return access.has_value(); }));
    EXPECT_EQ(*access, LocationAccess::Denied);

    std::optional<GeoPosition> position;
    location->Locate(owner, 1000, 30min, 20s, [&](GeoPosition found) { position = found; }, {});
    ASSERT_TRUE(WaitUntil([&] { return position.has_value(); }));
    EXPECT_DOUBLE_EQ(position->Latitude, 35.66);
    EXPECT_DOUBLE_EQ(position->Longitude, 139.7);
    EXPECT_EQ(fake->Accuracy, 1000U);
    // 30 minutes are 1,800 seconds, or 18,000,000,000 steps of 100 ns.
    EXPECT_EQ(fake->MaximumAge, 30LL * 60 * 10'000'000);
    // 20 seconds are 200,000,000 steps.
    EXPECT_EQ(fake->Timeout, 20LL * 10'000'000);

    // A refusal of the position tells access apart from other failures.
    for (const Hresult failure : {AccessDenied, Results::Fail}) {
        fake->Failure = failure;
        std::optional<LocationFailure> failed;
        location->Locate(
            owner, 1000, 30min, 20s, [](GeoPosition) { ADD_FAILURE(); },
            [&](const LocationFailure& reason) { failed = reason; });
        ASSERT_TRUE(WaitUntil([&] { return failed.has_value(); }));
        // Both failures must reach the callback, but only the first with the flag set.
        EXPECT_EQ(failed->AccessDenied, failure == AccessDenied);
    }
}

TEST(WinRTGeolocation, SaysWhyWithoutTheLocationClasses)
{
    // The statics, the locator factory and the value factory all stay empty; only the reason is
    // given.
    const auto location = WinRTGeolocation({.Unavailable = "the location service is unavailable"});
    QObject owner;
    std::optional<LocationFailure> failed;
    location->Locate(
        owner, 1000, 30min, 20s, [](GeoPosition) { ADD_FAILURE(); },
        [&](const LocationFailure& reason) { failed = reason; });
    // The reason has to arrive through the failure callback; the position callback fails the test
    // if it is ever called.
    ASSERT_TRUE(WaitUntil([&] { return failed.has_value(); }));
    EXPECT_FALSE(failed->AccessDenied);
    EXPECT_EQ(failed->Message, "the location service is unavailable");
}
