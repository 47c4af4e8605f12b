/*
 * Drives WebView2 through its bare COM method tables, with slot numbers and interface ids in place
 * of the SDK's header. Creation runs in steps that the web view answers later: Start asks for the
 * environment, EnvironmentMade for the controller, and ControllerMade configures the page and
 * hands it to the callback. Until then the page holds itself, and a failure goes through Fail,
 * which deletes it. The web view's callbacks may outlive the page, so those that use it hold a
 * QPointer. Show stores the text and navigates; Serve then answers the browser's request from that
 * text.
 */
#include "VorleQuib.Platform/WebPage/WebView2Page.h"

#include "VorleQuib.Platform/WinRT/ComPtr.h"
#include "VorleQuib.Platform/WinRT/Delegate.h"

#include <QPointer>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace VorleQuib::WebView2 {
namespace {

using WinRT::ComPtr;
using WinRT::Delegate;
using WinRT::MakeGuid;
namespace Results = WinRT::Results;

using Bool = std::int32_t;

// Passed by value to SetBounds, so it must match Windows' RECT: four 32-bit numbers in this order.
struct Rect {
    std::int32_t Left, Top, Right, Bottom;
};

/// The slots of the methods called, from the interfaces' tables.
namespace Slot {
// ICoreWebView2Environment
constexpr int CreateWebResourceResponse = 4;
// ICoreWebView2Environment10
constexpr int CreateControllerOptions = 20;
// Slots count from the start of the table. IUnknown's three methods fill 0 to 2, so an interface's
// own first method is 3, and a derived interface goes on where its base stops.
constexpr int CreateControllerWithOptions = 21;
// ICoreWebView2ControllerOptions
constexpr int SetIsInPrivateModeEnabled = 6;
// ICoreWebView2Controller
constexpr int SetIsVisible = 4;
constexpr int SetBounds = 6;
constexpr int Close = 24;
constexpr int CoreWebView2 = 25;
// ICoreWebView2
constexpr int Settings = 3;
constexpr int Navigate = 5;
constexpr int AddNavigationStarting = 7;
constexpr int AddPermissionRequested = 23;
constexpr int AddProcessFailed = 25;
constexpr int ExecuteScript = 29;
constexpr int AddWebMessageReceived = 34;
constexpr int AddNewWindowRequested = 44;
constexpr int AddWebResourceRequested = 55;
constexpr int AddWebResourceRequestedFilter = 57;
// ICoreWebView2Settings and ICoreWebView2Settings4
constexpr int SetIsStatusBarEnabled = 10;
constexpr int SetAreDevToolsEnabled = 12;
constexpr int SetAreDefaultContextMenusEnabled = 14;
// This slot and the next exist only from ICoreWebView2Settings4 on, so they may be called only on
// a pointer queried for that id.
constexpr int SetIsPasswordAutosaveEnabled = 26;
constexpr int SetIsGeneralAutofillEnabled = 28;
// The event arguments
constexpr int ArgsUri = 3;
// The same number as ArgsUri, but on another interface: a slot means something only together with
// the type of its object.
constexpr int ResourceArgsRequest = 3;
constexpr int ResourceArgsSetResponse = 5;
constexpr int NavigationArgsSetCancel = 8;
constexpr int NewWindowArgsSetHandled = 6;
constexpr int PermissionArgsSetState = 7;
constexpr int MessageArgsAsJson = 4;
} // namespace Slot

namespace Iid {
// An id has to go with the layout of the object made for it; the compiler cannot check that the
// two belong together.
constexpr Guid EnvironmentOptions = MakeGuid("2fde08a8-1e9a-4766-8c05-95a9ceb9d1c5");
constexpr Guid EnvironmentCompleted = MakeGuid("4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d");
constexpr Guid ControllerCompleted = MakeGuid("6c4819f3-c9b7-4260-8127-c9f5bde7f68c");
// Creation fails on a runtime without this interface, while one without Settings4 below just keeps
// two settings as they are.
constexpr Guid Environment10 = MakeGuid("ee0eb9df-6f12-46ce-b53f-3f47b9c928e0");
constexpr Guid Settings4 = MakeGuid("cb56846c-4168-4d53-b04f-03b6d6796ff2");
constexpr Guid ResourceRequested = MakeGuid("ab00b74c-15f1-4646-80e8-e76341d25d71");
constexpr Guid NavigationStarting = MakeGuid("9adbe429-f36d-432b-9ddc-f8881fbd76e3");
constexpr Guid NewWindowRequested = MakeGuid("d4c185fe-c81c-4989-97af-2d3fa7ab5651");
constexpr Guid PermissionRequested = MakeGuid("15e1c6a3-c72a-4df3-91d7-d097fbec6bfd");
constexpr Guid MessageReceived = MakeGuid("57213f19-00e6-49fa-8e07-898ea01ecbd2");
constexpr Guid ProcessFailed = MakeGuid("79e0aea4-990b-42d9-aa1d-0fcc2e5bc7f1");
constexpr Guid ScriptCompleted = MakeGuid("49511172-cc67-4bca-9923-137112f4c4cc");
} // namespace Iid

// Typed as 32-bit numbers because Call builds the method's signature from its argument types, and
// the enumerations have that width.
constexpr std::int32_t AllResources = 0;
constexpr std::int32_t PermissionDenied = 2;

/// Calls the method in that slot of the object's table. Every method returns a result code.
template <class... Arguments>
Hresult Call(Unknown* object, int slot, Arguments... arguments)
{
    using Method = Hresult (*)(Unknown*, Arguments...);
    // A COM object begins with the pointer to its table. The argument types become the signature
    // unchecked, which is why callers write Bool(1) and not true: a C++ bool has another width.
    // `object` must not be null.
    void** table = *reinterpret_cast<void***>(object);
    return reinterpret_cast<Method>(table[slot])(object, arguments...);
}

// Turns a failed result into an exception. The two creation steps catch it and report it through
// Fail; from Show, Run and Close it reaches the caller.
void Check(Hresult result, const char* what)
{
    if (!WinRT::Succeeded(result))
        throw std::runtime_error(std::string(what) + " failed with " +
                                 WinRT::FormatResult(result).toStdString());
}

// Valid only while `text` lives and stays unchanged.
const char16_t* Text(const QString& text)
{
    return reinterpret_cast<const char16_t*>(text.utf16());
}

// The layouts of the handlers the web view calls back through.
struct ResultCallback : Unknown {
    // The first method after IUnknown's, so it lands in slot 3, where the web view calls it. A
    // virtual method added before it would shift it.
    virtual Hresult Invoke(Hresult result, Unknown* object) = 0;

protected:
    // Not virtual, since a virtual destructor would take slots in the table; protected, so that no
    // one deletes through this type.
    ~ResultCallback() = default;
};
struct ArgsCallback : Unknown {
    virtual Hresult Invoke(Unknown* sender, Unknown* args) = 0;

protected:
    ~ArgsCallback() = default;
};
struct TextCallback : Unknown {
    virtual Hresult Invoke(Hresult result, const char16_t* text) = 0;

protected:
    ~TextCallback() = default;
};

// Makes a COM object out of a function, for whichever of the three callback layouts is asked for.
template <class Layout, class Function>
class Handler final : public Delegate<Layout> {
public:
    Handler(const Guid& iid, Function function) : Delegate<Layout>(iid), function_(std::move(function)) {}

    template <class A, class B>
    Hresult Call(A a, B b)
    {
        try {
            return function_(a, b);
        } catch (...) {
            // Nothing may cross back into the web view.
            return Results::Fail;
        }
    }

    // One override fits all three layouts: ArgsCallback gives (Unknown*, Unknown*), TextCallback
    // (Hresult, const char16_t*) and ResultCallback (Hresult, Unknown*).
    Hresult
    Invoke(std::conditional_t<std::is_same_v<Layout, ArgsCallback>, Unknown*, Hresult> a,
           std::conditional_t<std::is_same_v<Layout, TextCallback>, const char16_t*, Unknown*> b) override
    {
        return Call(a, b);
    }

private:
    Function function_;
};

// The returned pointer may go as soon as the handler is registered, since by COM's rules the web
// view adds a reference to what it keeps.
template <class Layout, class Function>
ComPtr<Unknown> MakeHandler(const Guid& iid, Function function)
{
    return ComPtr<Unknown>::Adopt(new Handler<Layout, Function>(iid, std::move(function)));
}

/// The options object that the web view reads when it makes its environment.
struct OptionsLayout : Unknown {
    // The order of these methods is the interface's own and fills slots 3 to 10; moving one would
    // make the web view call another in its place.
    virtual Hresult AdditionalBrowserArguments(char16_t** value) = 0;
    virtual Hresult SetAdditionalBrowserArguments(const char16_t* value) = 0;
    virtual Hresult Language(char16_t** value) = 0;
    virtual Hresult SetLanguage(const char16_t* value) = 0;
    virtual Hresult TargetCompatibleBrowserVersion(char16_t** value) = 0;
    virtual Hresult SetTargetCompatibleBrowserVersion(const char16_t* value) = 0;
    virtual Hresult AllowSingleSignOnUsingOSPrimaryAccount(Bool* value) = 0;
    virtual Hresult SetAllowSingleSignOnUsingOSPrimaryAccount(Bool value) = 0;

protected:
    ~OptionsLayout() = default;
};

// Answers with the values fixed at construction; the setters report success but change nothing.
class Options final : public Delegate<OptionsLayout> {
public:
    Options(std::function<char16_t*(const QString&)> allocate, QString arguments)
        : Delegate(Iid::EnvironmentOptions), allocate_(std::move(allocate)), arguments_(std::move(arguments))
    {
    }

    Hresult AdditionalBrowserArguments(char16_t** value) override { return Give(arguments_, value); }
    Hresult SetAdditionalBrowserArguments(const char16_t*) override { return Results::Ok; }
    Hresult Language(char16_t** value) override { return Give({}, value); }
    Hresult SetLanguage(const char16_t*) override { return Results::Ok; }
    // Any installed runtime will do.
    Hresult TargetCompatibleBrowserVersion(char16_t** value) override { return Give({}, value); }
    Hresult SetTargetCompatibleBrowserVersion(const char16_t*) override { return Results::Ok; }
    Hresult AllowSingleSignOnUsingOSPrimaryAccount(Bool* value) override
    {
        if (!value)
            return Results::Pointer;
        *value = 0;
        return Results::Ok;
    }
    Hresult SetAllowSingleSignOnUsingOSPrimaryAccount(Bool) override { return Results::Ok; }

private:
    // Hands out a new copy at each call, because the reader frees what it gets. `allocate_` must
    // therefore use the allocator that the web view frees with. A failed allocation is reported as
    // an error, not as empty text.
    Hresult Give(const QString& text, char16_t** value)
    {
        if (!value)
            return Results::Pointer;
        *value = allocate_(text);
        return *value ? Results::Ok : Hresult(0x8007000E);
    }

    std::function<char16_t*(const QString&)> allocate_;
    QString arguments_;
};

// `done_` is set while the page still holds itself, and `webView_` only between a successful
// creation and Close.
class WebViewPage final : public HiddenWebPage {
public:
    WebViewPage(System system, const HiddenWebPageOptions& options, QObject* owner, Created done)
        : system_(std::move(system)), address_(options.PageAddress), owner_(owner), done_(std::move(done))
    {
    }

    void Start(const HiddenWebPageOptions& options)
    {
        // Becomes null when the page is deleted, so that a late answer finds no page and is
        // dropped.
        QPointer<WebViewPage> self = this;
        const ComPtr<Unknown> settings =
            ComPtr<Unknown>::Adopt(new Options(system_.AllocateText, options.BrowserArguments));
        const ComPtr<Unknown> completed = MakeHandler<ResultCallback>(
            Iid::EnvironmentCompleted, [self](Hresult result, Unknown* environment) {
                if (self)
                    self->EnvironmentMade(result, environment);
                return Results::Ok;
            });
        // Only an immediate refusal shows here; a later one arrives in EnvironmentMade.
        const Hresult result =
            system_.CreateEnvironment(options.UserDataFolder, settings.Get(), completed.Get());
        if (!WinRT::Succeeded(result)) {
            // The answer comes on a later turn, as it does from the web view.
            const QString why = QStringLiteral("no web view runtime (%1)").arg(WinRT::FormatResult(result));
            // With the page as its context, the timer does not fire once the page is gone.
            QTimer::singleShot(0, this, [this, why] { Fail(why); });
        }
    }

    void Show(const QString& html) override
    {
        // Stored before navigating, because the navigation makes the browser ask for the page and
        // Serve reads `html_` then. A later Show replaces the text and loads the address again.
        html_ = html;
        if (webView_)
            Check(Call(webView_.Get(), Slot::Navigate, Text(address_)), "Navigate");
    }

    void Run(const QString& script) override
    {
        // Before the web view exists and after Close, the script is dropped without an error.
        if (!webView_)
            return;
        const ComPtr<Unknown> ignored = MakeHandler<TextCallback>(
            Iid::ScriptCompleted, [](Hresult, const char16_t*) { return Results::Ok; });
        Check(Call(webView_.Get(), Slot::ExecuteScript, Text(script), ignored.Get()), "ExecuteScript");
    }

    void Close() override
    {
        webView_.Reset();
        environment_.Reset();
        // Emptied before the call, so a second Close does nothing even when the first one threw.
        const ComPtr<Unknown> controller = std::exchange(controller_, nullptr);
        if (controller)
            Check(Call(controller.Get(), Slot::Close), "Close");
    }

private:
    void Fail(const QString& why)
    {
        // Reports a failure at most once, and not after the page was handed over.
        if (!done_)
            return;
        Created done = std::exchange(done_, nullptr);
        deleteLater();
        if (owner_)
            done(nullptr, why);
    }

    void EnvironmentMade(Hresult result, Unknown* environment)
    {
        // Caught here and not left to the handler, which would only return a code to the web view
        // and leave `done_` waiting.
        try {
            Check(result, "creating the environment");
            if (!environment)
                throw std::runtime_error("the environment is missing");
            // The web view only lends the pointer for the call; Share adds a reference of the
            // page's own.
            environment_ = ComPtr<Unknown>::Share(environment);
            const ComPtr<Unknown> newer = environment_.As<Unknown>(Iid::Environment10);
            if (!newer)
                throw std::runtime_error("the web view runtime is too old");
            ComPtr<Unknown> controllerOptions;
            Check(Call(newer.Get(), Slot::CreateControllerOptions, controllerOptions.Put()),
                  "controller options");
            // Set before the controller is made, because the options are read at that moment.
            Check(Call(controllerOptions.Get(), Slot::SetIsInPrivateModeEnabled, Bool(1)), "InPrivate mode");
            QPointer<WebViewPage> self = this;
            const ComPtr<Unknown> completed = MakeHandler<ResultCallback>(
                Iid::ControllerCompleted, [self](Hresult made, Unknown* controller) {
                    if (self)
                        self->ControllerMade(made, controller);
                    return Results::Ok;
                });
            // Success means only that the making has begun; the controller comes to
            // ControllerMade.
            Check(Call(newer.Get(), Slot::CreateControllerWithOptions, system_.ParentWindow,
                       controllerOptions.Get(), completed.Get()),
                  "creating the controller");
        } catch (const std::exception& error) {
            Fail(QString::fromUtf8(error.what()));
        }
    }

    void ControllerMade(Hresult result, Unknown* controller)
    {
        try {
            Check(result, "creating the controller");
            if (!controller)
                throw std::runtime_error("the controller is missing");
            // Held before anything else can fail, so that the Close in the error path reaches it.
            controller_ = ComPtr<Unknown>::Share(controller);
            if (!owner_) {
                // Nobody waits for the page any more.
                done_ = nullptr;
                Close();
                deleteLater();
                return;
            }
            // The page gets a size and counts as visible to the browser, although its parent
            // window keeps it from view.
            Check(Call(controller, Slot::SetBounds, Rect{0, 0, 320, 200}), "SetBounds");
            Check(Call(controller, Slot::SetIsVisible, Bool(1)), "SetIsVisible");
            Check(Call(controller, Slot::CoreWebView2, webView_.Put()), "CoreWebView2");
            // Comes before the handover, so that the filter and handlers are in place before the
            // receiver can call Show.
            Configure();
            Created done = std::exchange(done_, nullptr);
            done(std::unique_ptr<HiddenWebPage>(this), {});
        } catch (const std::exception& error) {
            // A Close that fails as well must not hide the first error, which is the one reported.
            try {
                Close();
            } catch (const std::exception&) {
            }
            Fail(QString::fromUtf8(error.what()));
        }
    }

    // Runs once, before the first navigation: the web view applies changed settings from the next
    // navigation on.
    void Configure()
    {
        ComPtr<Unknown> settings;
        Check(Call(webView_.Get(), Slot::Settings, settings.Put()), "Settings");
        Check(Call(settings.Get(), Slot::SetAreDefaultContextMenusEnabled, Bool(0)), "context menus");
        Check(Call(settings.Get(), Slot::SetAreDevToolsEnabled, Bool(0)), "developer tools");
        Check(Call(settings.Get(), Slot::SetIsStatusBarEnabled, Bool(0)), "status bar");
        if (const ComPtr<Unknown> newer = settings.As<Unknown>(Iid::Settings4)) {
            Check(Call(newer.Get(), Slot::SetIsGeneralAutofillEnabled, Bool(0)), "autofill");
            Check(Call(newer.Get(), Slot::SetIsPasswordAutosaveEnabled, Bool(0)), "password autosave");
        }
        // Without a filter the web view raises no resource event. The filter reads * and ? as
        // wildcards, so Serve compares the address once more.
        Check(Call(webView_.Get(), Slot::AddWebResourceRequestedFilter, Text(address_), AllResources),
              "filter");

        QPointer<WebViewPage> self = this;
        const auto add = [this](int slot, const Guid& iid, auto function) {
            // The token serves only to remove a handler again; these stay as long as the web view,
            // so it is dropped.
            std::int64_t token = 0;
            const ComPtr<Unknown> handler = MakeHandler<ArgsCallback>(iid, std::move(function));
            Check(Call(webView_.Get(), slot, handler.Get(), &token), "adding a handler");
        };
        add(Slot::AddWebResourceRequested, Iid::ResourceRequested,
            [self](Unknown*, Unknown* args) { return self ? self->Serve(args) : Results::Ok; });
        // Raised for the page itself, not for its frames, which therefore load other addresses
        // freely.
        add(Slot::AddNavigationStarting, Iid::NavigationStarting, [self](Unknown*, Unknown* args) {
            if (self && !self->IsPage(args))
                return Call(args, Slot::NavigationArgsSetCancel, Bool(1));
            return Results::Ok;
        });
        // Marked as handled without a window being supplied, so the request opens none.
        add(Slot::AddNewWindowRequested, Iid::NewWindowRequested,
            [](Unknown*, Unknown* args) { return Call(args, Slot::NewWindowArgsSetHandled, Bool(1)); });
        add(Slot::AddPermissionRequested, Iid::PermissionRequested,
            [](Unknown*, Unknown* args) { return Call(args, Slot::PermissionArgsSetState, PermissionDenied); });
        // Takes its own copy of the freeing function, since the text must be freed even when the
        // page is gone.
        add(Slot::AddWebMessageReceived, Iid::MessageReceived,
            [self, free = system_.FreeText](Unknown*, Unknown* args) {
                char16_t* json = nullptr;
                const Hresult result = Call(args, Slot::MessageArgsAsJson, &json);
                if (WinRT::Succeeded(result) && json) {
                    const QString message = QString::fromUtf16(json);
                    // Freed before the signal, so that a slot that throws leaves no text behind.
                    free(json);
                    if (self)
                        emit self->MessageReceived(message);
                }
                return result;
            });
        add(Slot::AddProcessFailed, Iid::ProcessFailed, [self](Unknown*, Unknown*) {
            if (self)
                emit self->ProcessFailed();
            return Results::Ok;
        });
    }

    /// The address that `args` (a request's or a navigation's) is about.
    QString Address(Unknown* args) const
    {
        // Requests and navigation arguments both have their address in slot 3, so one method reads
        // either. A failure gives empty text, which does not match a page address and so cancels a
        // navigation.
        char16_t* uri = nullptr;
        if (!WinRT::Succeeded(Call(args, Slot::ArgsUri, &uri)) || !uri)
            return {};
        const QString address = QString::fromUtf16(uri);
        system_.FreeText(uri);
        return address;
    }

    // Compares the whole address apart from case: an added query or trailing slash makes it
    // another one. `address_` must therefore be spelled as the browser reports it.
    bool IsPage(Unknown* args) const { return Address(args).compare(address_, Qt::CaseInsensitive) == 0; }

    // Returning without a response lets the request go on to the network.
    Hresult Serve(Unknown* args)
    {
        ComPtr<Unknown> request;
        Hresult result = Call(args, Slot::ResourceArgsRequest, request.Put());
        if (!WinRT::Succeeded(result) || !request || !IsPage(request.Get()))
            return result;
        const ComPtr<Unknown> body = ComPtr<Unknown>::Adopt(system_.MemoryStream(html_.toUtf8()));
        ComPtr<Unknown> response;
        // The charset has to agree with toUtf8 above, or other than ASCII text would be misread.
        result = Call(environment_.Get(), Slot::CreateWebResourceResponse, body.Get(), std::int32_t(200), u"OK",
                      u"Content-Type: text/html; charset=utf-8", response.Put());
        if (!WinRT::Succeeded(result))
            return result;
        return Call(args, Slot::ResourceArgsSetResponse, response.Get());
    }

    System system_;
    QString address_;
    // Turns null when the owner is destroyed, which is how each step notices that no one waits.
    QPointer<QObject> owner_;
    Created done_;
    QString html_;
    // Kept after creation because Serve makes its responses with it.
    ComPtr<Unknown> environment_;
    ComPtr<Unknown> controller_;
    ComPtr<Unknown> webView_;
};

} // namespace

void CreatePage(System system, const HiddenWebPageOptions& options, QObject* owner, HiddenWebPage::Created done)
{
    // No one else holds the page yet; it goes to `done` or deletes itself.
    auto* page = new WebViewPage(std::move(system), options, owner, std::move(done));
    page->Start(options);
}

} // namespace VorleQuib::WebView2
