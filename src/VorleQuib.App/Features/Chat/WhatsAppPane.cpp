/*
 * Builds the chat feature's settings pane and ties the feature to the start and end of the
 * program. Pane creates the cards once and keeps those that change in a shared PaneState. The
 * controls write settings or call the connection store; the change signals of both lead back to
 * PaneState::Refresh, which shows, hides and dims the cards and rebuilds the account row. Register
 * adds the pane and the callbacks that set up the connection and the message presenter, and later
 * stop them.
 */
#include "VorleQuib.App/Features/Chat/ChatServices.h"
#include "VorleQuib.App/Features/Chat/MessagePresenter.h"
#include "VorleQuib.App/Features/Chat/MessagesStore.h"
#include "VorleQuib.App/Features/Chat/MicrophonePicker.h"
#include "VorleQuib.App/Features/Chat/QrLinkingView.h"
#include "VorleQuib.App/Features/Chat/WhatsAppBridgeProcess.h"
#include "VorleQuib.App/Features/Chat/WhatsAppFeature.h"
#include "VorleQuib.App/Features/Chat/WrappedText.h"
#include "VorleQuib.App/Features/LiveActivities/LiveActivityCenter.h"
#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/ChatApp/ChatApp.h"
#include "VorleQuib.Platform/KeyboardCapture/KeyboardCapture.h"
#include "VorleQuib.Platform/Shell/ShellOpen.h"
#include "VorleQuib.Ui/Controls/ProgressRing.h"
#include "VorleQuib.Ui/Text/FontIcon.h"

#include <QFileInfo>
#include <QMetaObject>

namespace VorleQuib {

namespace {

const QColor Grey(142, 142, 147);
const QColor Green(48, 209, 88);
const QColor Orange(255, 159, 10);
const QColor Red(255, 69, 58);

// Dims an element and takes away its clicks but leaves it in place, so a row that can't be used
// yet can still be read. Cards that don't apply at all are collapsed instead.
void Enable(Element& element, bool on)
{
    element.SetHitTestVisible(on);
    element.SetOpacity(on ? 1 : 0.45);
}

void Launch(const QString& target)
{
    try {
        // A failure that Open returns is thrown here, so that it ends in the same log line as an
        // exception and neither reaches the button that was clicked.
        if (const auto failure = ShellOpen::Open({target}))
            throw Error(*failure);
    } catch (const std::exception& error) {
        Log::Info("whatsapp: couldn't open " + target + ": " + TypeName(typeid(error)));
    }
}

// One row of the account card: a glyph or a progress ring in a column 24 wide, the texts in the
// space that is left, and the action at its own width on the right. Without a glyph the colour has
// no effect, as in the Connecting state.
Element* Status(std::optional<char16_t> glyph, const QColor& colour, const QString& title,
                const std::optional<QString>& subtitle, Element* action)
{
    auto* grid = new Grid();
    grid->Columns({24, Star, Auto}).ColumnSpacing(12).Margin({0, 8, 0, 8});
    if (glyph) {
        auto& icon = grid->Add<FontIcon>(*glyph, 18);
        icon.SetFontFamily(SettingsTheme::IconFont);
        icon.Foreground(ActivityVisuals::Brush(colour, 1)).VAlign(VerticalAlignment::Center);
    } else {
        grid->Add<ProgressRing>().Active().Width(16).Height(16).VAlign(VerticalAlignment::Center);
    }
    auto& texts = grid->Add<StackPanel>().Spacing(2).Column(1).VAlign(VerticalAlignment::Center);
    texts.Insert(*Wrapped(title, 12.5, Visuals::White(0.9), QFont::DemiBold));
    // An empty subtitle is treated like an absent one. The Connecting state relies on this: it
    // passes the phone, which is empty until an account is linked.
    if (subtitle && !subtitle->isEmpty())
        texts.Insert(*Wrapped(*subtitle, 11.5, Visuals::White(0.55)));
    if (action) {
        // The caller made the action without knowing the grid, so it is placed here, in row 0 and
        // the third column.
        action->SetGridCell(0, 2);
        action->SetVerticalAlignment(VerticalAlignment::Center);
        grid->Insert(*action);
    }
    return grid;
}

Border* Action(const char* key, SettingsUI::ButtonKind kind, std::function<void()> action)
{
    return SettingsUI::Button(Strings::Get(key), kind, std::move(action));
}

/// The pane's elements that Refresh changes, kept while the pane exists.
struct PaneState {
    // Pane fills the two references by position, so they must stay first and in this order. The
    // pointers start out null and have to be set before the first Refresh, which follows them
    // without a check.
    SettingsStore& Settings;
    WhatsAppStore& Connection;
    Border* Accept = nullptr;
    Element* Unavailable = nullptr;
    Element* AccountCard = nullptr;
    StackPanel* Account = nullptr;
    Element* FeatureCard = nullptr;
    Element* MessagesCard = nullptr;
    MacSwitch* EnabledSwitch = nullptr;
    Element* ShowRow = nullptr;
    // Rows that need both a linked phone and the feature switched on. ShowRow stays out of this
    // list: it holds the switch itself, and dimming it with the others would leave no way to
    // switch the feature on again.
    std::vector<Element*> LinkedRows;

    // Makes the account card's content anew from the connection's state instead of changing what
    // is there. Each case of the switch, the default included, has to set element, because it is
    // dereferenced at the end.
    void BuildAccount(const WhatsAppSettings& settings)
    {
        Account->Clear();
        const QString phone = settings.LinkedPhone.value_or(QString());
        // The button handlers below capture this reference, so they hold on to the store and not
        // to the PaneState.
        WhatsAppStore& store = Connection;
        // This and tryAgain are functions and not finished buttons, so that only the case that is
        // chosen creates one and no button is left over without a parent.
        const auto disconnect = [&store] {
            Border* button =
                Action("WhatsAppDisconnect", SettingsUI::ButtonKind::Destructive, [&store] { store.Unlink(); });
            button->ToolTip(Strings::Get("WhatsAppDisconnectInfo"));
            return button;
        };
        const auto tryAgain = [&store] {
            return Action("WhatsAppTryAgain", SettingsUI::ButtonKind::Primary, [&store] { store.Retry(); });
        };
        Element* element = nullptr;
        using State = WhatsAppConnectionState;
        switch (store.State()) {
        case State::Linking:
            element = QrLinkingView::Pairing(store.PairingCode(), [&store] { store.CancelLinking(); });
            break;
        case State::Connecting:
            element = Status(std::nullopt, Grey, Strings::Get("WhatsAppConnecting"), phone, disconnect());
            break;
        case State::Connected:
            element = Status(0xE930, Green, Strings::Format("WhatsAppConnectedAs", phone),
                             Strings::Get("WhatsAppConnectedInfo"), disconnect());
            break;
        case State::Reconnecting:
            element = Status(0xE871, Orange, Strings::Get("WhatsAppReconnecting"),
                             Strings::Get("WhatsAppReconnectingInfo"), disconnect());
            break;
        case State::CodeExpired:
            element = Status(
                0xE916, Orange, Strings::Get("WhatsAppCodeExpired"), Strings::Get("WhatsAppCodeExpiredInfo"),
                Action("WhatsAppNewCode", SettingsUI::ButtonKind::Primary, [&store] { store.Link(); }));
            break;
        case State::Failed: {
            // Copied into the handler by value, because settings refers to a local of Refresh that
            // is gone by the time of a click. With a linked phone the button retries that
            // connection; without one there is nothing to go back to, so it starts linking.
            const bool linked = settings.LinkedPhone.has_value();
            // The store's detail takes the place of the title when there is one; the general text
            // stands in for an empty detail.
            element = Status(0xE783, Orange,
                             store.Detail().isEmpty() ? Strings::Get("WhatsAppCouldNotStart") : store.Detail(),
                             std::nullopt,
                             Action("WhatsAppTryAgain", SettingsUI::ButtonKind::Primary, [&store, linked] {
                                 if (linked)
                                     store.Retry();
                                 else
                                     store.Link();
                             }));
            break;
        }
        case State::Banned:
            element = Status(0xE783, Red, Strings::Get("WhatsAppBanned"),
                             store.Detail().isEmpty() ? Strings::Get("WhatsAppBannedInfo")
                                                      : Strings::Format("WhatsAppBannedSays", store.Detail()),
                             tryAgain());
            break;
        case State::Outdated:
            element = Status(0xE895, Orange, Strings::Get("WhatsAppOutdated"),
                             Strings::Get("WhatsAppOutdatedInfo"), tryAgain());
            break;
        default:
            // The remaining states are told apart by the stored phone. With a phone, the account
            // is linked but paused and can be disconnected; without one, the row offers to
            // connect.
            if (settings.LinkedPhone)
                element = Status(0xE71B, Grey, Strings::Format("WhatsAppLinkedTo", phone),
                                 Strings::Get("WhatsAppPaused"), disconnect());
            else
                element = Status(
                    0xE8BD, Grey, Strings::Get("WhatsAppNotConnected"),
                    Strings::Get("WhatsAppNotConnectedInfo"),
                    Action("WhatsAppConnect", SettingsUI::ButtonKind::Primary, [&store] { store.Link(); }));
            break;
        }
        Account->Insert(*element);
    }

    // Brings the whole pane in line with the stored settings, the bridge file and the connection.
    // It reads all of them afresh, so it can be called at any time after Pane has filled the
    // pointers, and calling it twice does no more than calling it once.
    void Refresh()
    {
        const WhatsAppSettings settings = Settings.Get<WhatsAppSettings>(WhatsAppSettings::Key);
        const bool bridgeExists = QFileInfo(WhatsAppBridgeProcess::ExecutablePath()).isFile();
        // The button shows in one case only: the bridge is there and the risk is not yet accepted.
        // Without the bridge file, the button and the three cards are hidden and the unavailable
        // card shows; with the file and the risk accepted, only the three cards show. The notice's
        // text stays in every case.
        Accept->SetCollapsed(!(bridgeExists && !settings.RiskAccepted));
        Unavailable->SetCollapsed(bridgeExists);
        const bool available = bridgeExists && settings.RiskAccepted;
        for (Element* card : {AccountCard, FeatureCard, MessagesCard})
            card->SetCollapsed(!available);
        // Hidden cards need no update: only this method shows them again, and it then goes on to
        // the lines below.
        if (!available)
            return;
        BuildAccount(settings);
        // The stored value may have been changed by something other than this switch, so the
        // switch is set from it each time.
        EnabledSwitch->Set(settings.Enabled, true);
        // With a linked phone and Enabled off, this row stays at full opacity while the linked
        // rows are dimmed. Without a phone all of them are dimmed, whatever Enabled says.
        Enable(*ShowRow, settings.LinkedPhone.has_value());
        for (Element* row : LinkedRows)
            Enable(*row, settings.Enabled && settings.LinkedPhone);
        // The messages card depends on Enabled alone and not on the phone, so its options can be
        // chosen before an account is linked.
        Enable(*MessagesCard, settings.Enabled);
    }
};

// The accept button is made by the caller, which keeps a pointer to it: Refresh can then hide the
// button alone and leave the notice standing.
Element* RiskNotice(Border* accept)
{
    auto* box = new Border();
    box->Padding({14, 14, 14, 14})
        .Margin({0, 0, 0, 20})
        .CornerRadius(10)
        .Background(ActivityVisuals::Brush(Orange, 0.08));
    box->SetBorderBrush(ActivityVisuals::Brush(Orange, 0.22));
    box->SetBorderThickness({1, 1, 1, 1});
    auto* grid = new Grid();
    grid->Columns({Auto, Star}).ColumnSpacing(12);
    auto& shield = grid->Add<FontIcon>(0xEA18, 22);
    shield.SetFontFamily(SettingsTheme::IconFont);
    shield.Foreground(ActivityVisuals::Brush(Orange, 1)).Width(28).VAlign(VerticalAlignment::Top);
    auto& texts = grid->Add<StackPanel>().Spacing(6).Column(1);
    texts.Insert(*Wrapped(Strings::Get("WhatsAppRiskTitle"), 13, Visuals::White(0.9), QFont::DemiBold));
    texts.Insert(*Wrapped(Strings::Get("WhatsAppRiskText"), 11.5, Visuals::White(0.55)));
    texts.Insert(*Wrapped(Strings::Get("WhatsAppPrivacyText"), 11.5, Visuals::White(0.55)));
    texts.Insert(*accept);
    box->SetChild(grid);
    return box;
}

} // namespace

std::vector<Element*> WhatsAppFeature::Pane(const SettingsContext& context)
{
    SettingsStore& settingsStore = context.Store;
    // Shared, because the handlers connected at the end use the state long after this function has
    // returned.
    auto state = std::make_shared<PaneState>(PaneState{settingsStore, ChatServices::Connection()});
    // These two copies only give the controls their first values. Later changes go through change
    // and changeCard to the store, and Refresh reads the settings again.
    const WhatsAppSettings settings = settingsStore.Get<WhatsAppSettings>(WhatsAppSettings::Key);
    const MessagesSettings card = settingsStore.Get<MessagesSettings>(MessagesSettings::Key);
    // Each control passes an edit that sets a single field, so the values it was built with can't
    // overwrite the other fields. The controls keep copies of this function, and with it a
    // reference to the store, which therefore has to outlive them.
    const auto change = [&settingsStore](std::function<void(WhatsAppSettings&)> edit) {
        settingsStore.Edit<WhatsAppSettings>(WhatsAppSettings::Key, edit);
    };
    const auto changeCard = [&settingsStore](std::function<void(MessagesSettings&)> edit) {
        settingsStore.Edit<MessagesSettings>(MessagesSettings::Key, edit);
    };

    // Accepting only writes the setting. The KeyChanged handler below then leads to Refresh, which
    // hides the button and shows the cards.
    state->Accept = Action("WhatsAppAccept", SettingsUI::ButtonKind::Primary,
                           [change] { change([](WhatsAppSettings& s) { s.RiskAccepted = true; }); });
    state->Accept->HAlign(HorizontalAlignment::Left).Margin({0, 4, 0, 0});
    Element* notice = RiskNotice(state->Accept);

    state->Unavailable = SettingsUI::Card(
        Strings::Get("SectionWhatsApp"), std::nullopt,
        {SettingsUI::Block(Wrapped(Strings::Get("WhatsAppUnavailable"), 12, Visuals::White(0.55)))});

    state->Account = new StackPanel();
    state->AccountCard = SettingsUI::Card(Strings::Get("WhatsAppAccount"), Strings::Get("WhatsAppAccountInfo"),
                                          {state->Account});

    // OnToggled gives back the switch by reference, so the address taken here is that of the new
    // switch.
    state->EnabledSwitch = &(new MacSwitch(settings.Enabled))->OnToggled([change](bool on) {
        change([on](WhatsAppSettings& s) { s.Enabled = on; });
    });
    state->ShowRow =
        SettingsUI::Row(Strings::Get("WhatsAppShow"), Strings::Get("WhatsAppShowInfo"), state->EnabledSwitch);
    // Makes a switch row and also enters it in LinkedRows, so that Refresh dims it. A row that
    // should stay usable without a linked phone must not be made with this. Capturing by reference
    // works because it is called only inside this function.
    const auto switchRow = [&](const char* title, const char* info, bool on,
                               std::function<void(bool)> toggled) {
        Grid* row = SettingsUI::SwitchRow(Strings::Get(title), Strings::Get(info), on, std::move(toggled));
        state->LinkedRows.push_back(row);
        return row;
    };
    std::vector<Element*> featureRows{
        state->ShowRow,
        switchRow("WhatsAppGroups", "WhatsAppGroupsInfo", settings.ShowsGroups,
                  [change](bool on) { change([on](WhatsAppSettings& s) { s.ShowsGroups = on; }); }),
        switchRow("WhatsAppMuted", "WhatsAppMutedInfo", settings.ShowsMutedChats,
                  [change](bool on) { change([on](WhatsAppSettings& s) { s.ShowsMutedChats = on; }); }),
        switchRow(
            "WhatsAppQuiet", "WhatsAppQuietInfo", settings.QuietWhileWhatsAppActive,
            [change](bool on) { change([on](WhatsAppSettings& s) { s.QuietWhileWhatsAppActive = on; }); }),
    };
    // Checked once, when the pane is built: the row appears or goes away only with a newly built
    // pane.
    if (ChatApp::Installed())
        featureRows.push_back(SettingsUI::Row(Strings::Get("WhatsAppBanner"),
                                              Strings::Get("WhatsAppBannerInfo"),
                                              Action("WhatsAppOpenSettings", SettingsUI::ButtonKind::Secondary,
                                                     [] { Launch("ms-settings:notifications"); })));
    // Left out of LinkedRows, so the sample can be shown before a phone is linked or while the
    // feature is off.
    featureRows.push_back(SettingsUI::Row(Strings::Get("WhatsAppPreview"), Strings::Get("WhatsAppPreviewInfo"),
                                          Action("WhatsAppShowSample", SettingsUI::ButtonKind::Secondary,
                                                 [] { ChatServices::Messages().ShowSample(); })));
    state->FeatureCard = SettingsUI::Card(Strings::Get("WhatsAppInTheVorle"),
                                          Strings::Get("WhatsAppInTheVorleInfo"), featureRows);

    // The labels are made in the order of DisplayDurations, because the handler below uses the
    // chosen segment's index directly as an index into that array.
    QStringList durations;
    for (const int seconds : MessagesSettings::DisplayDurations)
        durations << Strings::Format("MessagesSeconds", seconds);
    // A stored duration that is not among the choices selects the first segment. Nothing is
    // written for that; the store changes only when a segment is picked.
    const auto stored = std::ranges::find(MessagesSettings::DisplayDurations, card.DisplayDuration);
    const int durationIndex = stored == MessagesSettings::DisplayDurations.end()
                                  ? 0
                                  : int(stored - MessagesSettings::DisplayDurations.begin());
    auto* presentation = new Segmented({Strings::Get("MessagesFullCard"), Strings::Get("MessagesCompact")},
                                       card.Presentation == MessagePresentation::Compact ? 1 : 0);
    // The reverse of the choice above: index 1 is Compact, anything else the full card. Both
    // places and the order of the two labels have to change together.
    presentation->OnSelectionChanged([changeCard](int index) {
        changeCard([index](MessagesSettings& s) {
            s.Presentation = index == 1 ? MessagePresentation::Compact : MessagePresentation::Card;
        });
    });
    auto* duration = new Segmented(durations, durationIndex);
    duration->OnSelectionChanged([changeCard](int index) {
        changeCard([index](MessagesSettings& s) {
            s.DisplayDuration = MessagesSettings::DisplayDurations[std::size_t(index)];
        });
    });
    state->MessagesCard = SettingsUI::Card(
        Strings::Get("MessagesWhenArrives"), Strings::Get("MessagesWhenArrivesInfo"),
        {SettingsUI::Row(Strings::Get("MessagesShowAs"), std::nullopt, presentation),
         SettingsUI::Row(Strings::Get("MessagesShowFor"), Strings::Get("MessagesShowForInfo"), duration),
         SettingsUI::SwitchRow(
             Strings::Get("MessagesShowText"), Strings::Get("MessagesShowTextInfo"), card.ShowsPreview,
             [changeCard](bool on) { changeCard([on](MessagesSettings& s) { s.ShowsPreview = on; }); }),
         SettingsUI::Row(Strings::Get("MessagesMicrophone"), Strings::Get("MessagesMicrophoneInfo"),
                         new MicrophonePicker(settingsStore))});

    // While the account panel is on screen it follows the connection at once, and the settings on a later turn.
    StackPanel& panel = *state->Account;
    panel.WhileLoaded(state->Connection, &WhatsAppStore::Changed, [state] { state->Refresh(); });
    // Only this key matters here, since Refresh uses nothing from MessagesSettings. The signal can
    // come from a toggle in this very pane, so the refresh is queued until that handler has
    // returned. With the panel as its context, a queued call is dropped if the panel is destroyed
    // first.
    panel.WhileLoaded(settingsStore, &SettingsStore::KeyChanged, [state, &panel](const QString& key) {
        if (key == WhatsAppSettings::Key)
            QMetaObject::invokeMethod(
                &panel, [state] { state->Refresh(); }, Qt::QueuedConnection);
    });
    // The two connections above hold only while the panel is loaded; this catches up with whatever
    // changed in between.
    panel.Loaded.Add([state] { state->Refresh(); });
    // The pane is handed over with the right cards hidden, and with an account row if they show.
    // This has to stay after all the pointers are set.
    state->Refresh();
    return {notice, state->Unavailable, state->AccountCard, state->FeatureCard, state->MessagesCard};
}

void WhatsAppFeature::Register(FeatureHost& host)
{
    host.Panes[SettingsSection::WhatsApp] = [](const SettingsContext& context) { return Pane(context); };
    // The callback runs after Register has returned, so it keeps a reference to the settings store
    // itself.
    SettingsStore& settings = host.Settings;
    host.Started.push_back([&settings] {
        // The connection first: the messages store is made with it.
        WhatsAppStore& connection = ChatServices::Connection();
        // Registered before the connection starts, so that the first message to arrive already
        // finds its presenter.
        LiveActivityCenter::Instance().Register(
            LiveActivity::Message,
            std::make_unique<MessagePresenter>(ChatServices::Messages(), [] { KeyboardCapture::Stop(); }));
        connection.Start(settings);
    });
    host.Stopped.push_back([] {
        // The message on show is dismissed before the connection behind it stops.
        ChatServices::Messages().Dismiss();
        ChatServices::Connection().Stop();
    });
}

} // namespace VorleQuib
