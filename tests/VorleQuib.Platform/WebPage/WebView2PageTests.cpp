// The web view back end through its binary interface, against doubles of the web view's objects: what it asks
// for, what it serves, what it refuses and what it reports.

#include "VorleQuib.Platform/WebPage/WebView2Page.h"
#include "support/Support.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <utility>

using namespace VorleQuib;
using WinRT::Hresult;
using WinRT::Unknown;

namespace {

using Word = std::uintptr_t;
using Method = std::function<Hresult(Word, Word, Word, Word, Word)>;

// Returns a malloc'd, zero-terminated copy that the receiver must release with free; "OK" takes (2
// + 1) * 2 = 6 bytes. System() hands this function out as AllocateText, with a matching free as
// FreeText.
char16_t* Copy(const QString& text)
{
    const std::size_t bytes = (std::size_t(text.size()) + 1) * sizeof(char16_t);
    auto* copy = static_cast<char16_t*>(std::malloc(bytes));
    std::memcpy(copy, text.utf16(), bytes);
    return copy;
}

// Reads up to the terminating zero into a string of its own and leaves the buffer with its owner.
QString Read(Word text)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text));
}

/// An object of the web view: a table of 64 slots, each running what the test put there, with IUnknown's
/// three answered for the iids it was given. The test owns it; references are only counted.
#define TABLE_SLOT(N)                                                                                          \
    virtual Hresult Slot##N(Word a, Word b, Word c, Word d, Word e)                                            \
    {                                                                                                          \
        return Dispatch(N, a, b, c, d, e);                                                                     \
    }

// Works by the layout of the virtual table: IUnknown's three methods take entries 0 to 2, and
// Slot3 to Slot63 follow in the order they are declared, so a slot's number is its index in the
// table. Another virtual function placed before or among them would shift every later slot.
struct Double : Unknown {
    Double(std::set<QString> iids = {}) : Iids(std::move(iids)) {}

    Hresult QueryInterface(const Guid& iid, void** object) override
    {
        // The iid is compared as text, and QUuid writes lower-case digits, so the entries in Iids
        // must be lower case and without braces. Even IUnknown's own iid is refused unless it is
        // listed.
        if (!Iids.contains(iid.toString(QUuid::WithoutBraces))) {
            *object = nullptr;
            return WinRT::Results::NoInterface;
        }
        ++References;
        *object = static_cast<Unknown*>(this);
        return 0;
    }
    std::uint32_t AddRef() override { return ++References; }
    std::uint32_t Release() override { return --References; }

    TABLE_SLOT(3)
    TABLE_SLOT(4)
    TABLE_SLOT(5)
    TABLE_SLOT(6)
    TABLE_SLOT(7)
    TABLE_SLOT(8)
    TABLE_SLOT(9)
    TABLE_SLOT(10)
    TABLE_SLOT(11)
    TABLE_SLOT(12)
    TABLE_SLOT(13)
    TABLE_SLOT(14)
    TABLE_SLOT(15)
    TABLE_SLOT(16)
    TABLE_SLOT(17)
    TABLE_SLOT(18)
    TABLE_SLOT(19)
    TABLE_SLOT(20)
    TABLE_SLOT(21)
    TABLE_SLOT(22)
    TABLE_SLOT(23)
    TABLE_SLOT(24)
    TABLE_SLOT(25)
    TABLE_SLOT(26)
    TABLE_SLOT(27)
    TABLE_SLOT(28)
    TABLE_SLOT(29)
    TABLE_SLOT(30)
    TABLE_SLOT(31)
    TABLE_SLOT(32)
    TABLE_SLOT(33)
    TABLE_SLOT(34)
    TABLE_SLOT(35)
    TABLE_SLOT(36)
    TABLE_SLOT(37)
    TABLE_SLOT(38)
    TABLE_SLOT(39)
    TABLE_SLOT(40)
    TABLE_SLOT(41)
    TABLE_SLOT(42)
    TABLE_SLOT(43)
    TABLE_SLOT(44)
    TABLE_SLOT(45)
    TABLE_SLOT(46)
    TABLE_SLOT(47)
    TABLE_SLOT(48)
    TABLE_SLOT(49)
    TABLE_SLOT(50)
    TABLE_SLOT(51)
    TABLE_SLOT(52)
    TABLE_SLOT(53)
    TABLE_SLOT(54)
    TABLE_SLOT(55)
    TABLE_SLOT(56)
    TABLE_SLOT(57)
    TABLE_SLOT(58)
    TABLE_SLOT(59)
    TABLE_SLOT(60)
    TABLE_SLOT(61)
    TABLE_SLOT(62)
    TABLE_SLOT(63)
    // After the slots, so that the table keeps its order.
    virtual ~Double() = default;

    // What travels as a Word must be the address of the Unknown part, because receivers cast it
    // back to Unknown*.
    Unknown* Get() { return this; }
    // The method is handed five words whatever the caller passed, so it must read only the
    // arguments that its slot is really called with. A second call for the same slot replaces the
    // first.
    void On(int slot, Method method) { Methods[slot] = std::move(method); }
    /// An out parameter receives `object`, with a reference.
    void Gives(int slot, Double& object)
    {
        // `object` is captured by reference and must outlive every call to the slot.
        On(slot, [&object](Word out, Word, Word, Word, Word) {
            ++object.References;
            *reinterpret_cast<Unknown**>(out) = object.Get();
            return Hresult(0);
        });
    }
    /// Records the argument of a setter.
    void Records(int slot)
    {
        // A string or object argument is kept as its bare address, neither copied nor referenced.
        // A slot that was not called has no entry in Set, which the tests use to show that a
        // setter was left alone.
        On(slot, [this, slot](Word value, Word, Word, Word, Word) {
            Set[slot] = value;
            return Hresult(0);
        });
    }

    std::set<QString> Iids;
    std::map<int, Method> Methods;
    std::map<int, Word> Set;
    std::uint32_t References = 1;

private:
    Hresult Dispatch(int slot, Word a, Word b, Word c, Word d, Word e)
    {
        // A slot without a method answers with a failure, so a call that the test did not plan for
        // reaches the caller as an ordinary error.
        const auto method = Methods.find(slot);
        return method == Methods.end() ? WinRT::Results::Fail : method->second(a, b, c, d, e);
    }
};
#undef TABLE_SLOT

/// A stream over bytes.
struct Stream : Double {
    QByteArray Bytes;
};

/// Calls a handler of ours as the web view does.
Hresult Invoke(Unknown* handler, Word a, Word b)
{
    using Call = Hresult (*)(Unknown*, Word, Word);
    // The first word of a COM object points to its table, and entry 3 is the first one after
    // IUnknown's. Completion handlers get an error code and a result there, event handlers the
    // sender and the arguments.
    return reinterpret_cast<Call>((*reinterpret_cast<void***>(handler))[3])(handler, a, b);
}

// Calls a string getter at the given table entry. The getter allocates the text and passes
// ownership on, so it is freed here after being copied.
QString Text(Unknown* object, int slot)
{
    char16_t* text = nullptr;
    using Call = Hresult (*)(Unknown*, char16_t**);
    reinterpret_cast<Call>((*reinterpret_cast<void***>(object))[slot])(object, &text);
    const QString result = QString::fromUtf16(text);
    std::free(text);
    return result;
}

const QString Address = QStringLiteral("https://page.example/here");

/// The web view's objects, wired as the runtime wires them.
struct WebView {
    // Wires a chain that the page has to walk: the environment gives the controller options and
    // the controller, the controller gives the web view, and the web view gives its settings.
    WebView()
    {
        environment.Iids.insert(QStringLiteral("ee0eb9df-6f12-46ce-b53f-3f47b9c928e0"));
        environment.Gives(20, controllerOptions);
        environment.On(21, [this](Word parent, Word, Word handler, Word, Word) {
            Parent = reinterpret_cast<void*>(parent);
            ControllerCompleted = Keep(reinterpret_cast<Unknown*>(handler));
            // The controller is completed within the call that asks for it, so once a test
            // completes the environment, the page arrives before that call returns.
            Invoke(ControllerCompleted, 0, Word(controller.Get()));
            return Hresult(0);
        });
        environment.On(4, [this](Word stream, Word status, Word reason, Word headers, Word out) {
            // The cast back to Stream holds because the streams come from MemoryStream in
            // System(). The bytes are copied out here, so a test can compare them later.
            Served = {static_cast<Stream*>(reinterpret_cast<Unknown*>(stream))->Bytes, int(status),
                      Read(reason), Read(headers)};
            *reinterpret_cast<Unknown**>(out) = response.Get();
            return Hresult(0);
        });
        controllerOptions.Records(6);
        controller.Records(4);
        controller.Records(6);
        controller.Records(24);
        controller.Gives(25, webView);
        webView.Gives(3, settings);
        webView.Records(5);
        webView.On(57, [this](Word uri, Word context, Word, Word, Word) {
            Filters << Read(uri) + u' ' + QString::number(context);
            return Hresult(0);
        });
        webView.On(29, [this](Word script, Word, Word, Word, Word) {
            Scripts << Read(script);
            return Hresult(0);
        });
        // Each event registration is filed under its slot number, which also serves as its token;
        // Raise finds the handler by that number.
        for (int slot : {7, 23, 25, 34, 44, 55})
            webView.On(slot, [this, slot](Word handler, Word token, Word, Word, Word) {
                Handlers[slot] = Keep(reinterpret_cast<Unknown*>(handler));
                *reinterpret_cast<std::int64_t*>(token) = slot;
                return Hresult(0);
            });
        settings.Iids.insert(QStringLiteral("cb56846c-4168-4d53-b04f-03b6d6796ff2"));
        for (int slot : {10, 12, 14, 26, 28})
            settings.Records(slot);
    }

    ~WebView()
    {
        // Gives back the references that Keep took. This runs before the members are destroyed, so
        // a handler that goes away now still finds the doubles in place.
        for (Unknown* handler : kept)
            handler->Release();
    }

    /// The web view holds a reference to each handler it is given.
    Unknown* Keep(Unknown* handler)
    {
        handler->AddRef();
        kept.push_back(handler);
        return handler;
    }

    // The functions capture `this`, so the WebView must outlive the system made from it and
    // whatever still calls it.
    WebView2::System System()
    {
        WebView2::System system;
        system.CreateEnvironment = [this](const QString& folder, Unknown* options, Unknown* completed) {
            Folder = folder;
            // The arguments are read during the call, so nothing has to hold on to the options
            // afterwards.
            Arguments = Text(options, 3);
            if (Refuses)
                return Hresult(0x80070002);
            // The completion is only stored. The test decides when to invoke it and with what
            // result, and can let the owner go first.
            EnvironmentCompleted = Keep(completed);
            return Hresult(0);
        };
        system.MemoryStream = [this](const QByteArray& bytes) {
            // Each stream is allocated separately, so pointers already handed out stay valid when
            // the vector grows.
            Streams.push_back(std::make_unique<Stream>());
            Streams.back()->Bytes = bytes;
            return Streams.back()->Get();
        };
        system.FreeText = [](char16_t* text) { std::free(text); };
        system.AllocateText = &Copy;
        return system;
    }

    /// Raises one of the web view's events on arguments that answer for the address asked for.
    Hresult Raise(int slot, Double& args)
    {
        // `at` throws when the page has not registered for this event, which fails the test
        // instead of calling through a null handler.
        return Invoke(Handlers.at(slot), Word(webView.Get()), Word(args.Get()));
    }

    static void AnswersUri(Double& object, const QString& uri)
    {
        // Every call hands out a fresh copy, because the reader owns and frees what it gets. The
        // address is captured by value, so a temporary string may be passed.
        object.On(3, [uri](Word out, Word, Word, Word, Word) {
            *reinterpret_cast<char16_t**>(out) = Copy(uri);
            return Hresult(0);
        });
    }

    struct Page {
        QByteArray Body;
        int Status = 0;
        QString Reason, Headers;
    };

    Double environment, controllerOptions, controller, webView, settings, response;
    bool Refuses = false;
    QString Folder, Arguments;
    Unknown* EnvironmentCompleted = nullptr;
    Unknown* ControllerCompleted = nullptr;
    void* Parent = nullptr;
    std::map<int, Unknown*> Handlers;
    QStringList Filters, Scripts;
    // Empty until the page has a response made.
    std::optional<Page> Served;
    std::vector<std::unique_ptr<Stream>> Streams;
    std::vector<Unknown*> kept;
};

HiddenWebPageOptions Options()
{
    return {QStringLiteral("C:/data/WebView2FocusMusic"), QStringLiteral("--autoplay"), Address};
}

} // namespace

TEST(WebView2Page, MakesAPrivateHiddenViewThatServesItsPage)
{
    WebView view;
    QObject owner;
    // Declared after the view and therefore destroyed before it, while the doubles it may still
    // call exist.
    std::unique_ptr<HiddenWebPage> page;
    QString failure;
    WebView2::CreatePage(view.System(), Options(), &owner,
                         [&](std::unique_ptr<HiddenWebPage> made, const QString& why) {
                             page = std::move(made);
                             failure = why;
                         });
    // Checked before anything is completed: the environment is requested within CreatePage itself.
    EXPECT_EQ(view.Folder, QStringLiteral("C:/data/WebView2FocusMusic"));
    EXPECT_EQ(view.Arguments, QStringLiteral("--autoplay"));
    ASSERT_TRUE(view.EnvironmentCompleted);
    // Zero is success; this one call runs through the controller to the finished page.
    Invoke(view.EnvironmentCompleted, 0, Word(view.environment.Get()));
    ASSERT_TRUE(page) << failure.toStdString();
    EXPECT_EQ(view.Parent, reinterpret_cast<void*>(std::intptr_t(-3)));
    EXPECT_EQ(view.controllerOptions.Set[6], 1u) << "InPrivate";
    EXPECT_EQ(view.controller.Set[4], 1u) << "visible, off every screen";
    for (int slot : {10, 12, 14, 26, 28})
        EXPECT_EQ(view.settings.Set[slot], 0u) << slot;
    EXPECT_EQ(view.Filters, QStringList{Address + QStringLiteral(" 0")});

    page->Show(QStringLiteral("<p>Grüße</p>"));
    EXPECT_EQ(Read(view.webView.Set[5]), Address);
    Double request, args;
    // The address is asked for in upper case, so the page must be matched without regard to case.
    WebView::AnswersUri(request, Address.toUpper());
    args.Gives(3, request);
    args.Records(5);
    EXPECT_EQ(view.Raise(55, args), 0);
    ASSERT_TRUE(view.Served);
    // The body is UTF-8, as its header says: the 12 characters become 14 bytes, since "ü" and "ß"
    // take two each.
    EXPECT_EQ(view.Served->Body, QStringLiteral("<p>Grüße</p>").toUtf8());
    EXPECT_EQ(view.Served->Status, 200);
    EXPECT_EQ(view.Served->Reason, QStringLiteral("OK"));
    EXPECT_EQ(view.Served->Headers, QStringLiteral("Content-Type: text/html; charset=utf-8"));
    EXPECT_EQ(args.Set[5], Word(view.response.Get()));

    // Anything else goes to the network; the page itself goes nowhere else and opens nothing.
    Double otherRequest, otherArgs;
    WebView::AnswersUri(otherRequest, QStringLiteral("https://elsewhere.example/script.js"));
    otherArgs.Gives(3, otherRequest);
    otherArgs.Records(5);
    view.Raise(55, otherArgs);
    // `contains` rather than `[]`, which would add a zero entry and hide whether the setter was
    // called.
    EXPECT_FALSE(otherArgs.Set.contains(5));
    Double away, home, window, permission;
    WebView::AnswersUri(away, QStringLiteral("https://elsewhere.example/"));
    WebView::AnswersUri(home, Address);
    for (Double* navigation : {&away, &home})
        navigation->Records(8);
    view.Raise(7, away);
    // The page's own address must get through: cancelling it as well would stop Show from loading
    // anything.
    view.Raise(7, home);
    EXPECT_EQ(away.Set[8], 1u);
    EXPECT_FALSE(home.Set.contains(8));
    window.Records(6);
    view.Raise(44, window);
    EXPECT_EQ(window.Set[6], 1u);
    permission.Records(7);
    view.Raise(23, permission);
    EXPECT_EQ(permission.Set[7], 2u) << "denied";

    // The page speaks, fails, runs scripts and closes.
    QStringList messages;
    int failures = 0;
    QObject::connect(page.get(), &HiddenWebPage::MessageReceived,
                     [&](const QString& json) { messages << json; });
    QObject::connect(page.get(), &HiddenWebPage::ProcessFailed, [&] { ++failures; });
    Double message;
    message.On(4, [](Word out, Word, Word, Word, Word) {
        *reinterpret_cast<char16_t**>(out) = Copy(QStringLiteral(R"({"type":"ready"})"));
        return Hresult(0);
    });
    view.Raise(34, message);
    EXPECT_EQ(messages, QStringList{QStringLiteral(R"({"type":"ready"})")});
    Double crash;
    // The arguments have no methods, so every call on them fails; the page must report the failure
    // without learning any details.
    view.Raise(25, crash);
    EXPECT_EQ(failures, 1);
    page->Run(QStringLiteral("play();"));
    EXPECT_EQ(view.Scripts, QStringList{QStringLiteral("play();")});
    page->Close();
    // Only the presence of the entry counts: closing takes no argument, so the recorded value
    // means nothing.
    EXPECT_TRUE(view.controller.Set.contains(24));
    // A script run after closing is dropped without an error, and the list stays at the one from
    // before.
    page->Run(QStringLiteral("ignored();"));
    EXPECT_EQ(view.Scripts.size(), 1);
}

TEST(WebView2Page, ReportsAMissingOrFailingRuntimeOnALaterTurn)
{
    WebView missing;
    missing.Refuses = true;
    QObject owner;
    std::optional<QString> failure;
    WebView2::CreatePage(missing.System(), Options(), &owner,
                         [&](std::unique_ptr<HiddenWebPage> page, const QString& why) {
                             EXPECT_FALSE(page);
                             failure = why;
                         });
    // The refusal is known inside CreatePage, yet the callback must not run before it returns; it
    // comes once WaitUntil lets events run.
    EXPECT_FALSE(failure);
    ASSERT_TRUE(WaitUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(*failure, QStringLiteral("no web view runtime (0x80070002)"));

    WebView failing;
    failure.reset();
    WebView2::CreatePage(failing.System(), Options(), &owner,
                         [&](std::unique_ptr<HiddenWebPage>, const QString& why) { failure = why; });
    // A runtime that accepts the request but fails later is reported from within its completion,
    // so no wait is needed here.
    Invoke(failing.EnvironmentCompleted, Word(std::uint32_t(0x80004005)), 0);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains(QStringLiteral("0x80004005"))) << failure->toStdString();
}

// The owner is gone before the environment is ready. The completion still leads to a controller,
// which has to be closed at once, and the callback must stay silent because what it captured may
// be gone with the owner.
TEST(WebView2Page, ClosesAViewThatNobodyWaitsForAnyMore)
{
    WebView view;
    bool called = false;
    {
        QObject owner;
        WebView2::CreatePage(view.System(), Options(), &owner,
                             [&](std::unique_ptr<HiddenWebPage>, const QString&) { called = true; });
    }
    Invoke(view.EnvironmentCompleted, 0, Word(view.environment.Get()));
    EXPECT_FALSE(called);
    EXPECT_TRUE(view.controller.Set.contains(24));
    // Lets anything still queued run while the view and `called` exist.
    RunPendingEvents();
}
