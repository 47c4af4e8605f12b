/*
 * Checks the WinRT wrappers against the runtime of the system itself. The interfaces declared
 * first mirror system ones by iid and method order, and the tests then take one path: a class name
 * gives a factory, the factory fills a ComPtr or HString through Put(), and the values are read
 * back as Qt strings or sizes. The asynchronous test goes further and hands its operation to
 * Await, whose callbacks set the locals that the test waits on. Where the system has no such class
 * the test is skipped, not failed, after the error has been printed.
 */
#include "VorleQuib.Platform/WinRT/Collections.h"
#include "VorleQuib.Platform/WinRT/Windows/Runtime.h"

#include "support/Support.h"

namespace VorleQuib::WinRT {
namespace {

// A call through a COM interface goes by the method's slot in the table, so the order of these
// declarations must match the system's interface. Only get_Host is called here; the five getters
// before it hold its place. The declarations may stop after the last method in use, but none
// before it can be dropped.
struct UriRuntimeClass : Inspectable {
    static constexpr Guid Iid = MakeGuid("9e365e57-48b2-4160-956f-c7385120bbfc");
    virtual Hresult get_AbsoluteUri(HStringHandle* value) = 0;
    virtual Hresult get_DisplayUri(HStringHandle* value) = 0;
    virtual Hresult get_Domain(HStringHandle* value) = 0;
    virtual Hresult get_Extension(HStringHandle* value) = 0;
    virtual Hresult get_Fragment(HStringHandle* value) = 0;
    virtual Hresult get_Host(HStringHandle* value) = 0;

protected:
    // Protected and not virtual: nobody can delete through the interface, as lifetime goes by
    // reference count, and no destructor takes a slot in the table.
    ~UriRuntimeClass() = default;
};

struct UriRuntimeClassFactory : Inspectable {
    static constexpr Guid Iid = MakeGuid("44a9796f-723e-4fdf-a218-033e75b0c084");
    virtual Hresult CreateUri(HStringHandle uri, UriRuntimeClass** instance) = 0;

protected:
    ~UriRuntimeClassFactory() = default;
};

using StringVectorView = VectorView<HStringHandle>;

// The tests call the fourth and fifth methods; the three before them keep those two in their
// slots.
struct GlobalizationPreferencesStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("01bf4326-ed37-4e96-b0e9-c1340d1ea158");
    virtual Hresult get_Calendars(StringVectorView** value) = 0;
    virtual Hresult get_Clocks(StringVectorView** value) = 0;
    virtual Hresult get_Currencies(StringVectorView** value) = 0;
    virtual Hresult get_Languages(StringVectorView** value) = 0;
    virtual Hresult get_HomeGeographicRegion(HStringHandle* value) = 0;

protected:
    ~GlobalizationPreferencesStatics() = default;
};

/// IVectorView<DeviceInformation>, the default interface of DeviceInformationCollection.
struct DeviceInformationCollection : VectorView<Inspectable*> {
    // The iid of a generic interface is computed from the signatures of its arguments. The
    // collection's signature therefore nests its default interface, a vector view, which in turn
    // nests the element's class with its own default interface. A change to any name or iid in
    // here gives another iid for the operation that returns the collection.
    static QByteArray Signature()
    {
        const QByteArray device = Signature::Class("Windows.Devices.Enumeration.DeviceInformation",
                                                   "{aba0fb95-4398-489d-8e44-e6130927011f}");
        return Signature::Class("Windows.Devices.Enumeration.DeviceInformationCollection",
                                Signature::Generic(GenericIids::VectorView, {device}));
    }

protected:
    ~DeviceInformationCollection() = default;
};

struct DeviceInformationStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("c17f100e-3a46-4a78-8013-769dc9b97390");
    virtual Hresult CreateFromIdAsync(HStringHandle id, AsyncOperation** operation) = 0;
    virtual Hresult CreateFromIdAsyncAdditionalProperties(HStringHandle id, Inspectable* properties,
                                                          AsyncOperation** operation) = 0;
    // Third in the table, after both CreateFromIdAsync forms, which are declared only for their
    // slots.
    virtual Hresult FindAllAsync(AsyncOperation** operation) = 0;

protected:
    ~DeviceInformationStatics() = default;
};

TEST(WinRtRuntime, KeepsTextInStrings)
{
    // Holds letters outside ASCII and a four-byte UTF-8 sequence, which becomes a surrogate pair
    // in UTF-16, so a conversion that counts characters instead of code units would show.
    const QString text = QString::fromUtf8("Grüße \xF0\x9F\x8E\xB5 aus VorleQuib");
    HString string(text);
    ASSERT_NE(string.Get(), nullptr);
    EXPECT_EQ(string.View(), text);

    HString moved = std::move(string);
    // The handle has one owner at a time: the source must be null after the move, or both
    // destructors would release the same string.
    EXPECT_EQ(string.Get(), nullptr);
    EXPECT_EQ(moved.ToQString(), text);

    // The runtime's empty string is the null handle.
    EXPECT_EQ(HString(QString()).Get(), nullptr);
    EXPECT_EQ(HString::View(nullptr), QString());
}

TEST(WinRtRuntime, SaysWhenAClassIsAbsent)
{
    // Starts as Ok so that the expected code can only come from the call.
    Hresult error = Results::Ok;
    EXPECT_FALSE(GetFactory<Inspectable>(u"VorleQuib.Tests.NoSuchClass", &error));
    EXPECT_EQ(error, Results::ClassNotRegistered) << FormatResult(error);
    EXPECT_FALSE(ActivateInstance(u"VorleQuib.Tests.NoSuchClass", &error));
    EXPECT_EQ(error, Results::ClassNotRegistered) << FormatResult(error);
}

TEST(WinRtRuntime, ActivatesARealClass)
{
    Hresult error = Results::Ok;
    const auto factory = GetFactory<UriRuntimeClassFactory>(u"Windows.Foundation.Uri", &error);
    if (!factory)
        GTEST_SKIP() << "this system has no Windows.Foundation.Uri: " << FormatResult(error);

    ComPtr<UriRuntimeClass> uri;
    // The temporary HString lives until the end of the full expression, so its handle is valid
    // throughout CreateUri.
    ASSERT_EQ(factory->CreateUri(HString(u"https://www.example.com:8080/path?q=1").Get(), uri.Put()),
              Results::Ok);
    HString host;
    ASSERT_EQ(uri->get_Host(host.Put()), Results::Ok);
    // The host comes without the scheme, the port 8080, the path and the query.
    EXPECT_EQ(host.ToQString(), "www.example.com");
    EXPECT_EQ(ClassNameOf(*uri), "Windows.Foundation.Uri");
}

TEST(WinRtRuntime, ReadsStringsAndCollectionsFromARealClass)
{
    Hresult error = Results::Ok;
    const auto preferences = GetFactory<GlobalizationPreferencesStatics>(
        u"Windows.System.UserProfile.GlobalizationPreferences", &error);
    if (!preferences)
        GTEST_SKIP() << "this system has no GlobalizationPreferences: " << FormatResult(error);

    HString region;
    ASSERT_EQ(preferences->get_HomeGeographicRegion(region.Put()), Results::Ok);
    EXPECT_FALSE(region.View().isEmpty());

    ComPtr<StringVectorView> languages;
    ASSERT_EQ(preferences->get_Languages(languages.Put()), Results::Ok);
    std::uint32_t size = 0;
    ASSERT_EQ(languages->get_Size(&size), Results::Ok);
    // GetAt(0) below needs at least one entry, so a shorter list ends the test here.
    ASSERT_GE(size, 1u);
    HString first;
    ASSERT_EQ(languages->GetAt(0, first.Put()), Results::Ok);
    EXPECT_FALSE(first.View().isEmpty());
}

TEST(WinRtRuntime, AwaitsARealOperation)
{
    Hresult error = Results::Ok;
    const auto devices =
        GetFactory<DeviceInformationStatics>(u"Windows.Devices.Enumeration.DeviceInformation", &error);
    if (!devices)
        GTEST_SKIP() << "this system has no DeviceInformation: " << FormatResult(error);
    ComPtr<AsyncOperation> operation;
    error = devices->FindAllAsync(operation.Put());
    if (!Succeeded(error))
        GTEST_SKIP() << "FindAllAsync is not there: " << FormatResult(error);
    // The iid that the runtime's operation answers to is the one computed from the result's signature.
    EXPECT_TRUE(operation.As<Unknown>(AsyncOperationIid<ComPtr<DeviceInformationCollection>>()));

    QObject owner;
    // Optionals tell "no answer yet" from an answer of zero: a machine without devices gives a
    // count of 0 and still passes.
    std::optional<std::uint32_t> count;
    std::optional<Hresult> failure;
    const PendingCall call = Await<ComPtr<DeviceInformationCollection>>(
        owner, operation,
        [&](const ComPtr<DeviceInformationCollection>& found) {
            std::uint32_t size = 0;
            found->get_Size(&size);
            count = size;
        },
        [&](Hresult code) { failure = code; });
    // Either callback ends the wait, so a failed operation is reported by its code at once and not
    // as a timeout.
    ASSERT_TRUE(WaitUntil([&] { return count || failure; }));
    EXPECT_TRUE(count) << FormatResult(failure.value_or(0));
}

} // namespace
} // namespace VorleQuib::WinRT
