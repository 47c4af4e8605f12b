/*
 * Builds the agents' settings section as three cards: the main switch, the connection rows of the
 * agents and the overlay's switches. Controls write straight to the settings store, and the
 * connect buttons go through AgentsService, which changes the agent's configuration before the
 * record. The rows are rebuilt from the record when its key changes, while the other switches take
 * their state once, when the pane is made. The main switch also dims the two cards that depend on
 * it.
 */
#include "VorleQuib.App/Features/Agents/AgentsFeature.h"

#include "VorleQuib.App/Features/Agents/AgentsService.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Overlay/WorkspaceAvailability.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

#include <QFileInfo>

namespace VorleQuib {
namespace {

const QString OpeningKey = QStringLiteral("openingWorkspace");

bool Holds(const std::vector<AgentKind>& kinds, AgentKind kind)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

QString DescriptionOf(AgentKind kind, const AgentsSettings& settings, bool folderFound)
{
    // Connected and verified are separate lists in the record. An agent can be connected before
    // any of its hooks is verified, and Codex has its own text for that wait. The folder matters
    // only to an agent that is not connected.
    if (Holds(settings.ConnectedAgents, kind)) {
        if (Holds(settings.HooksVerified, kind))
            return Strings::Get("AgentsConnectedVerified");
        return Strings::Get(kind == AgentKind::Codex ? "AgentsConnectedCodexWaiting" : "AgentsConnectedNew");
    }
    return Strings::Get(folderFound ? "AgentsNotConnectedInfo" : "AgentsNotFoundInfo");
}

/// The rows of the agents and the note under them, rebuilt whenever the record changes while they show.
class AgentRows {
public:
    // Keeps references only, so the store, the panel and the status line must outlive this object.
    AgentRows(SettingsStore& store, StackPanel& panel, TextBlock& status)
        : store_(store), panel_(panel), status_(status)
    {
    }

    void Build()
    {
        // Starts from an empty panel each time, or a rebuild would add a second pair of rows.
        panel_.Clear();
        const AgentsSettings settings = store_.Get<AgentsSettings>(AgentsSettings::Key);
        for (const AgentKind kind : {AgentKind::Claude, AgentKind::Codex}) {
            const bool connected = Holds(settings.ConnectedAgents, kind);
            const CalvetraPaths& paths = AgentsService::Paths();
            // Looked up on disk at every build, so a folder that appears later is noticed at the
            // next rebuild.
            const bool folderFound =
                QFileInfo(kind == AgentKind::Codex ? paths.CodexDirectory : paths.ClaudeDirectory).isDir();
            Border* button = SettingsUI::Button(
                Strings::Get(connected ? "AgentsDisconnect" : "AgentsConnect"),
                connected ? SettingsUI::ButtonKind::Secondary : SettingsUI::ButtonKind::Primary,
                [this, kind, connected] {
                    // Asks for the opposite of the state that the button was built with. The
                    // result is an error text, or none on success.
                    const std::optional<QString> error = AgentsService::SetConnected(kind, !connected);
                    status_.SetText(error.value_or(QString()));
                    // A success hides the note again, along with the error of an earlier try.
                    status_.SetCollapsed(!error);
                    // Called directly as well, since a failed attempt may leave the record
                    // unchanged and the key's signal only reaches the rows while the panel is
                    // loaded.
                    Build();
                });
            const QString name =
                kind == AgentKind::Codex ? QStringLiteral("Codex") : QStringLiteral("Claude Code");
            // Both rows can carry the same button label, so the accessible name adds the agent's.
            button->SetAccessibleName(Strings::Get(connected ? "AgentsDisconnect" : "AgentsConnect") + " " +
                                      name);
            // Only connecting needs the agent's folder. A connected agent whose folder has gone
            // keeps a working button, so that it can still be disconnected.
            if (!connected && !folderFound) {
                button->SetOpacity(0.4);
                button->SetHitTestVisible(false);
            }
            panel_.Insert(*SettingsUI::Row(name, DescriptionOf(kind, settings, folderFound), button));
        }
    }

private:
    SettingsStore& store_;
    StackPanel& panel_;
    TextBlock& status_;
};

} // namespace

TextBlock* AgentsFeature::Note(const QString& text)
{
    TextBlock* note = SettingsUI::Text(text, 11, QFont::Medium, Brush(SettingsTheme::Orange));
    note->Wrap();
    // A note may be a whole sentence or an error with a path, so it wraps in full and is not cut.
    note->SetTrimming(TextTrimming::None);
    note->SetMargin({0, 6, 0, 2});
    return note;
}

std::vector<Element*> AgentsFeature::Pane(const SettingsContext& context)
{
    SettingsStore& store = context.Store;
    const AgentsSettings settings = store.Get<AgentsSettings>(AgentsSettings::Key);
    // Collects the cards that make sense only while the agents are on; the card with the main
    // switch stays out, or it could not be switched back on.
    std::vector<Element*> dependent;

    auto* enable = new MacSwitch(settings.Enabled);
    TextBlock* lastWorkspace = Note(Strings::Get("AgentsLastWorkspace"));
    lastWorkspace->SetCollapsed(true);
    auto* enableColumn = new StackPanel(Orientation::Vertical);
    enableColumn->Insert(
        *SettingsUI::Row(Strings::Get("AgentsEnable"), Strings::Get("AgentsEnableInfo"), enable));
    enableColumn->Insert(*lastWorkspace);
    Element* agentsCard =
        SettingsUI::Card(Strings::Get("SectionAgents"), Strings::Get("AgentsCardInfo"), {enableColumn});

    auto* rowsPanel = new StackPanel(Orientation::Vertical);
    TextBlock* status = Note(QString());
    status->SetCollapsed(true);
    // Shared because the buttons hold a plain pointer to this object: the handler below keeps it
    // alive after Pane returns.
    auto rows = std::make_shared<AgentRows>(store, *rowsPanel, *status);
    rows->Build();
    rowsPanel->WhileLoaded(store, &SettingsStore::KeyChanged, [rows](const QString& key) {
        // The signal comes for every key in the store; the others do not concern these rows.
        if (key == QLatin1String(AgentsSettings::Key))
            rows->Build();
    });
    auto* codingColumn = new StackPanel(Orientation::Vertical);
    codingColumn->Insert(*rowsPanel);
    codingColumn->Insert(*status);
    Element* codingCard = SettingsUI::Card(Strings::Get("AgentsCodingAgents"),
                                           Strings::Get("AgentsCodingAgentsInfo"), {codingColumn});
    dependent.push_back(codingCard);

    // Makes a switch for one boolean of the record, chosen by a pointer to member. The title key
    // also gives the key of the description: AgentsPlaySound leads to AgentsPlaySoundInfo.
    const auto recordSwitch = [&store](const char* title, bool on, bool AgentsSettings::*field) {
        return SettingsUI::SwitchRow(Strings::Get(title), Strings::Get(QString::fromLatin1(title) + "Info"), on,
                                     [&store, field](bool value) {
                                         store.Update<AgentsSettings>(AgentsSettings::Key,
                                                                      [&](AgentsSettings record) {
                                                                          // Changes this field in the record that Update hands
                                                                          // in, not in the copy read when the pane was built,
                                                                          // which could carry stale values for the other
                                                                          // fields.
                                                                          record.*field = value;
                                                                          return record;
                                                                      });
                                     });
    };
    const QString section = Strings::Get("SectionAgents");
    // Shown as on only while the agents are enabled too; the stored choice itself is left alone.
    const bool opensOnAgents =
        settings.Enabled &&
        store.GetValue<QString>(OpeningKey, QString()).compare("agents", Qt::CaseInsensitive) == 0;
    // Not made by recordSwitch, since the opening workspace has a key of its own outside the
    // agents' record.
    Grid* openOn = SettingsUI::SwitchRow(
        Strings::Format("AgentsOpenOn", section), Strings::Format("AgentsOpenOnInfo", section), opensOnAgents,
        [&store](bool on) { store.SetValue(OpeningKey, on ? QStringLiteral("agents") : QString()); });
    Element* overlayCard = SettingsUI::Card(
        Strings::Get("AgentsInTheVorle"), Strings::Get("AgentsInTheVorleInfo"),
        {recordSwitch("AgentsShowWorking", settings.ShowWorkingActivity, &AgentsSettings::ShowWorkingActivity),
         recordSwitch("AgentsOpenWhileWorking", settings.OpenWhileWorking, &AgentsSettings::OpenWhileWorking),
         openOn,
         recordSwitch("AgentsNeedsAttention", settings.NotifyAttention, &AgentsSettings::NotifyAttention),
         recordSwitch("AgentsTaskFinished", settings.NotifyFinished, &AgentsSettings::NotifyFinished),
         recordSwitch("AgentsPlaySound", settings.PlaysSound, &AgentsSettings::PlaysSound)});
    dependent.push_back(overlayCard);

    // Captures the list by value, because the toggle handler uses it long after this function has
    // returned.
    const auto dim = [dependent](bool on) {
        for (Element* element : dependent) {
            element->SetOpacity(on ? 1 : 0.45);
            element->SetHitTestVisible(on);
        }
    };
    // Applied once by hand, as the handler below runs only on a toggle.
    dim(settings.Enabled);
    enable->OnToggled([&store, enable, lastWorkspace, dim](bool on) {
        // Read at the moment of the toggle, since other workspaces may have changed since the pane
        // was built. The store still holds the old value here, so Agents itself is in the list.
        std::vector<VorleMode> enabled = EnabledWorkspaces(store);
        if (!on && !WorkspaceAvailability::CanDisable(VorleMode::Agents, enabled)) {
            // The last workspace that is on stays on, or the panel would have nothing to open.
            enable->Set(true, true);
            lastWorkspace->SetCollapsed(false);
            return;
        }
        // An accepted change takes back the note that an earlier refusal may have shown.
        lastWorkspace->SetCollapsed(true);
        store.Update<AgentsSettings>(AgentsSettings::Key, [on](AgentsSettings record) {
            record.Enabled = on;
            return record;
        });
        dim(on);
    });
    // The meters' card follows (the AI usage feature adds it), and it is not the agents' to dim.
    return {agentsCard, codingCard, overlayCard};
}

} // namespace VorleQuib
