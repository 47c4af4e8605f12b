/*
 * Connects the terminal to the host: registration fills in the workspace, the settings pane, the
 * restart command and the start and stop handlers. Views made for an overlay window are kept under
 * its window handle. A view leaves that list when it is destroyed, and a destroyed window disposes
 * of the views still listed for it. The shell itself belongs to the shared session, which the
 * views merely show.
 */
#include "VorleQuib.App/Features/Terminal/TerminalFeature.h"

#include "VorleQuib.App/Features/Terminal/TerminalPane.h"
#include "VorleQuib.App/Features/Terminal/TerminalSession.h"
#include "VorleQuib.App/Features/Terminal/TerminalView.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Overlay/VorleLayout.h"
#include "VorleQuib.Core/Overlay/VorleMode.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

namespace VorleQuib {

namespace {
// The session, the view and the pane use the same key text; a change in one place alone would
// split the settings.
const QString SettingsKey = QStringLiteral("terminalSettings");
}

std::map<std::uintptr_t, std::vector<TerminalView*>>& TerminalFeature::Views()
{
    static std::map<std::uintptr_t, std::vector<TerminalView*>> views;
    return views;
}

Size2 TerminalFeature::ContentSize(const WorkspaceContext& context)
{
    const Size2 panel = TerminalLayout::PanelSize(context.Settings.Get<TerminalSettings>(SettingsKey));
    return VorleLayout::PanelContent(panel, 8);
}

void TerminalFeature::Register(FeatureHost& host)
{
    // No web-view data folder is set for the whole process: the shells and the programs of launch tiles would
    // inherit it.
    WorkspaceDefinition workspace;
    workspace.TitleKey = QStringLiteral("SectionTerminal");
    workspace.Glyph = QString(QChar(Glyphs::CommandPrompt));
    workspace.IsEnabled = [](SettingsStore& settings) {
        return settings.Get<TerminalSettings>(SettingsKey).IsInMenu();
    };
    workspace.Size = &TerminalFeature::ContentSize;
    workspace.Create = [](const WorkspaceContext& context) -> Element* {
        auto* view = new TerminalView(context, TerminalSession::Instance());
        auto& list = Views()[context.Vorle.Hwnd()];
        list.push_back(view);
        // A view that the workspace host lets go of leaves the list, and the session's count.
        QObject::connect(view, &QObject::destroyed, [handle = context.Vorle.Hwnd(), view] {
            // Looked up with find, as indexing would put an empty entry back for a window already
            // removed. The pointer is merely compared, never followed.
            auto found = Views().find(handle);
            if (found != Views().end())
                std::erase(found->second, view);
        });
        return view;
    };
    host.Workspaces[VorleMode::Terminal] = std::move(workspace);
    host.Panes[SettingsSection::Terminal] = [](const SettingsContext& context) {
        return TerminalPane::Build(context);
    };
    host.Commands[QStringLiteral("terminal.restart")] = [] { TerminalSession::Instance().Restart(); };
    host.OnVorleDestroyed.push_back([](IVorleHost& window) {
        const auto found = Views().find(window.Hwnd());
        if (found == Views().end())
            return;
        // The list is taken out and its entry erased before any view is disposed of, so the loop
        // walks a vector that no handler can change.
        const std::vector<TerminalView*> views = std::move(found->second);
        Views().erase(found);
        for (TerminalView* view : views)
            view->Dispose();
    });
    host.Started.push_back([&settings = host.Settings] { TerminalSession::Instance().Initialize(settings); });
    host.Stopped.push_back([] { TerminalSession::Instance().Shutdown(); });
}

} // namespace VorleQuib
