/*
 * Hooks the widget row into the host by filling its registries: a workspace, a menu entry, two
 * window hooks and a settings page. The stored callbacks run long after Register and ask
 * QuibEditSession, by window handle, whether that window is being edited. They refer to the host
 * and its store, so both must outlive them.
 */
#include "VorleQuib.App/Features/Quib/QuibFeature.h"

#include "VorleQuib.App/Features/Quib/QuibEditSession.h"
#include "VorleQuib.App/Features/Quib/QuibEditorView.h"
#include "VorleQuib.App/Features/Quib/QuibPane.h"
#include "VorleQuib.App/Features/Quib/QuibRow.h"
#include "VorleQuib.App/Features/Quib/QuibView.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Overlay/VorleMode.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QCoreApplication>

#include <map>

namespace VorleQuib {

namespace {

// Keeps the building of the gallery out of a window's first six seconds.
constexpr auto WarmUpDelay = Seconds(6);

/// The warm-up timers of new windows, until they fire or their window goes.
std::map<std::uintptr_t, std::unique_ptr<Timer>>& WarmUpTimers()
{
    static std::map<std::uintptr_t, std::unique_ptr<Timer>> timers;
    return timers;
}

} // namespace

void QuibFeature::Register(FeatureHost& host)
{
    SettingsStore& store = host.Settings;
    WorkspaceDefinition workspace;
    workspace.TitleKey = QStringLiteral("SectionQuib");
    workspace.Glyph = QString(QChar(Glyphs::GridView));
    workspace.IsEnabled = [](SettingsStore& settings) { return QuibRow::Settings(settings).Enabled; };
    // Tests the same session state as QuibWorkspaceView's top bar callback below, so the room
    // follows the switch between showing and editing.
    workspace.Size = [](const WorkspaceContext& context) {
        return QuibEditSession::IsOpen(context.Vorle.Hwnd()) ? QuibEditorView::Content(context)
                                                             : QuibRow::Content(context);
    };
    workspace.Create = [](const WorkspaceContext& context) { return new QuibWorkspaceView(context); };
    workspace.SettingsKeys = {QuibRow::SettingsKey};
    workspace.DependsOn = [&store](const QString& key) { return QuibRow::DependsOn(key, store); };
    workspace.HasTopBar = [](const WorkspaceContext& context) {
        return QuibEditSession::IsOpen(context.Vorle.Hwnd());
    };
    host.Workspaces[VorleMode::Quib] = std::move(workspace);

    // Evaluated per window. An empty result leaves the entry out: when the row is disabled, when
    // Route yields something, or when this window is already being edited.
    host.MenuItems.push_back([&store](IVorleHost& window) -> std::optional<MenuItem> {
        if (!QuibRow::Settings(store).Enabled || QuibRow::Route() || QuibEditSession::IsOpen(window.Hwnd()))
            return std::nullopt;
        MenuItem item;
        item.Text = Strings::Get("EditWorkspace");
        IVorleHost* target = &window;
        item.Glyph(Glyphs::Edit).OnClick([target] { QuibEditSession::Begin(*target); });
        return item;
    });

    host.OnVorleCreated.push_back([](IVorleHost& window) {
        const std::uintptr_t handle = window.Hwnd();
        IVorleHost* target = &window;
        auto timer = std::make_unique<Timer>();
        // The raw window pointer holds because the destroy hook drops the timer, and with it this
        // callback.
        timer->Start(WarmUpDelay, [handle, target] {
            // The timer is dropped on a later turn, not inside its own tick.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [handle] { WarmUpTimers().erase(handle); }, Qt::QueuedConnection);
            QuibEditSession::WarmUp(*target);
        });
        // Replaces a timer left under the same handle, which stops the old one from keeping a
        // stale window pointer.
        WarmUpTimers().insert_or_assign(handle, std::move(timer));
    });
    host.OnVorleDestroyed.push_back([](IVorleHost& window) {
        // Erasing does nothing if the timer has already fired and been dropped.
        WarmUpTimers().erase(window.Hwnd());
        QuibEditSession::Forget(window);
    });

    FeatureHost* registry = &host;
    host.Panes[SettingsSection::Quib] = [registry](const SettingsContext& context) {
        return QuibPane::Build(context, *registry);
    };
}

} // namespace VorleQuib
