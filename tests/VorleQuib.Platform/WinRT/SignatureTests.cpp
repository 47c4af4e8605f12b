#include "VorleQuib.Platform/WinRT/Abi.h"
#include "VorleQuib.Platform/WinRT/Async.h"
#include "VorleQuib.Platform/WinRT/Signature.h"

#include "support/Support.h"

namespace VorleQuib::WinRT {
namespace {

TEST(WinRtSignature, GivesTheIidsOfGenericInstances)
{
    const Guid iterable = MakeGuid("faa585ea-6214-4217-afda-7f46de5869b3");
    const struct {
        QByteArray signature;
        const char* iid;
    } cases[] = {
        {Signature::Generic(AsyncOperation::GenericIid, {Signature::Boolean}),
         "cdb5efb3-5788-509d-9be1-71ccb8a3362a"},
        {Signature::Generic(iterable, {Signature::String}), "e2fcc7c1-3bfc-5a0b-b2b0-72e769d1cb7e"},
    };
    for (const auto& [signature, iid] : cases)
        EXPECT_EQ(FormatGuid(Signature::IidOf(signature)), iid) << signature.toStdString();
}

TEST(WinRtSignature, WritesTheSignatureGrammar)
{
    const Guid uri = MakeGuid("9E365E57-48B2-4160-956F-C7385120BBFC");
    const struct {
        QByteArray actual;
        const char* expected;
    } cases[] = {
        {Signature::Interface(uri), "{9e365e57-48b2-4160-956f-c7385120bbfc}"},
        {Signature::Class("Windows.Foundation.Uri", Signature::Interface(uri)),
         "rc(Windows.Foundation.Uri;{9e365e57-48b2-4160-956f-c7385120bbfc})"},
        {Signature::Enum("Windows.Foundation.AsyncStatus"), "enum(Windows.Foundation.AsyncStatus;i4)"},
        {Signature::Enum("Windows.Storage.FileAttributes", true), "enum(Windows.Storage.FileAttributes;u4)"},
        {Signature::Generic(GenericIids::TypedEventHandler, {Signature::Object, Signature::Object}),
         "pinterface({9de1c534-6ae1-11e0-84e1-18a905bcc53f};cinterface(IInspectable);cinterface(IInspectable)"
         ")"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, QByteArray(expected));
}

TEST(WinRtSignature, ReadsIidsAndFormatsResults)
{
    EXPECT_EQ(FormatGuid(MakeGuid("00000036-0000-0000-C000-000000000046")),
              "00000036-0000-0000-c000-000000000046");
    EXPECT_EQ(AsyncOperationIid<bool>(), MakeGuid("cdb5efb3-5788-509d-9be1-71ccb8a3362a"));
    EXPECT_EQ(FormatResult(Results::ClassNotRegistered), "0x80040154");
    EXPECT_EQ(FormatResult(Results::Ok), "0x00000000");
}

} // namespace
} // namespace VorleQuib::WinRT
