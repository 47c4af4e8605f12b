/*
 * Turns drag events on an overlay window into a hovered target, and a drop into one action.
 * DragEnter sets the targets and opens the Dragging mode, DragOver follows the pointer, and
 * DragLeave or Drop ends in Finish, which shows the tray or closes the panel. A static registry
 * owns one controller for each attached window, and the convert and download handlers are shared
 * by them all. Text dropped into the tray is first written to a staging folder, since the store
 * takes files.
 */
#include "VorleQuib.App/Features/Tray/DropAreaController.h"

#include "VorleQuib.App/Features/Tray/DropAreaView.h"
#include "VorleQuib.App/Features/Tray/TrayService.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Overlay/VorleMode.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Tray/TraySettings.h"

#include <QDir>
#include <QFileInfo>

#include <map>

namespace VorleQuib {

namespace {

// Keyed by the window's address and owning the controllers. A controller holds a reference to its
// window, so Detach must come before the window is destroyed.
std::map<const IVorleHost*, std::unique_ptr<DropAreaController>>& Registry()
{
    static std::map<const IVorleHost*, std::unique_ptr<DropAreaController>> registry;
    return registry;
}

std::function<void(const QStringList&)>& Convert()
{
    static std::function<void(const QStringList&)> convert;
    return convert;
}

std::function<void(const QUrl&)>& Download()
{
    static std::function<void(const QUrl&)> download;
    return download;
}

// The completion callback of the background adds; a full success leaves no log entry.
void Report(const TrayChangeResult& result)
{
    if (result.HasFailures())
        Log::Info("tray: could not add {0}", result.Failures.join(", "));
}

} // namespace

void DropAreaActions::SetConvert(std::function<void(const QStringList& files)> convert)
{
    Convert() = std::move(convert);
}

void DropAreaActions::SetDownload(std::function<void(const QUrl& link)> download)
{
    Download() = std::move(download);
}

DropAreaController::DropAreaController(IVorleHost& window, SettingsStore& settings)
    : window_(window), settings_(settings)
{
    // A window without a surface still gets a controller, but no drop target to send it events.
    if (QWidget* surface = window.Surface())
        target_ = std::make_unique<DropTarget>(*surface, *this);
}

DropAreaController::~DropAreaController() = default;

void DropAreaController::SetView(DropAreaView* view)
{
    view_ = view;
}

void DropAreaController::Attach(IVorleHost& window, SettingsStore& settings)
{
    auto& slot = Registry()[&window];
    // The old controller goes before the new one is made, so that two drop targets are not
    // attached to the same surface at once.
    slot.reset();
    slot = std::make_unique<DropAreaController>(window, settings);
}

void DropAreaController::Detach(IVorleHost& window)
{
    Registry().erase(&window);
}

DropAreaController* DropAreaController::Of(const IVorleHost& window)
{
    const auto found = Registry().find(&window);
    return found == Registry().end() ? nullptr : found->second.get();
}

bool DropAreaController::DragEnter(const DraggedData& data, QPointF position)
{
    // The tray's own files on their way out never open the drop area.
    if (TrayService::DraggingOut())
        return false;
    const DragContent content = data.Content();
    if (content.IsEmpty())
        return false;
    // Set before the signal and the mode change, so that whoever reacts to them already sees this
    // drag's targets and no leftover hover.
    targets_ = DropAreaLayout::Targets(content);
    hovered_.reset();
    emit Changed();
    window_.SetDragInProgress(true);
    window_.Controller().Open(VorleMode::Dragging, false);
    DragOver(position);
    return true;
}

void DropAreaController::DragOver(QPointF position)
{
    // The cast holds because SetView, the one place that assigns view_, takes a DropAreaView.
    // Without a view there is no target.
    auto* view = static_cast<DropAreaView*>(view_.data());
    const std::optional<QString> target = view ? view->TargetAt(position) : std::nullopt;
    // A move within the same target ends here, so Changed is emitted when the target differs and
    // not on every pointer move.
    if (target == hovered_)
        return;
    hovered_ = target;
    emit Changed();
}

void DropAreaController::DragLeave()
{
    Finish(!TrayService::Store().Entries().empty());
}

void DropAreaController::Drop(const DraggedData& data, QPointF position)
{
    // Brings hovered_ up to the drop position, since the plan is made from it and the last move
    // may have been elsewhere.
    DragOver(position);
    const auto settings = settings_.Get<DropAreaSettings>(DropAreaSettings::Key);
    const DropPlan plan = DroppedContent::Plan(hovered_, !data.Files.isEmpty(), data.Text, settings);
    bool keepTray = plan.LeavesTrayOpen();
    Log::Info("drop area: {0} file(s){1} on {2}: plan {3}", data.Files.size(), data.Text ? " and text" : "",
              hovered_.value_or("no target"), int(plan.Kind));
    // Captures keepTray by reference and runs on leaving the function, so the None case below can
    // still change the outcome, and Finish also runs if an action throws.
    const auto finish = qScopeGuard([&] { Finish(keepTray); });
    const auto addToTray = [&] {
        // The plan's own file comes first. Otherwise dropped text becomes a file, but not when
        // real files came with it: a drop of two files and a text adds the two files.
        std::optional<DroppedTextFile> generated = plan.GeneratedFile;
        if (!generated && data.Files.isEmpty() && data.Text)
            generated = DroppedContent::FileFor(*data.Text);
        AddToTray(data, generated);
    };
    switch (plan.Kind) {
    case DropActionKind::AddToTray: addToTray(); break;
    case DropActionKind::Share:
        if (!data.Files.isEmpty())
            TrayService::Share(window_.Hwnd(), data.Files, std::nullopt);
        else if (data.Text)
            TrayService::Share(window_.Hwnd(), {}, data.Text);
        break;
    case DropActionKind::Convert:
        if (Convert())
            Convert()(data.Files);
        else
            addToTray();
        break;
    case DropActionKind::DownloadVideo:
        if (plan.VideoUrl && Download())
            Download()(*plan.VideoUrl);
        else
            addToTray();
        break;
    case DropActionKind::None: keepTray = !TrayService::Store().Entries().empty(); break;
    }
}

void DropAreaController::AddToTray(const DraggedData& data, const std::optional<DroppedTextFile>& generated)
{
    if (!data.Files.isEmpty()) {
        TrayService::Store().AddInBackground(data.Files, &Report);
        return;
    }
    if (!generated)
        return;
    const QString folder = TrayService::NewStagingFolder();
    try {
        if (!QDir().mkpath(folder))
            throw FileError(QDir::toNativeSeparators(folder) + ": cannot be created");
        const QString file = folder + '/' + generated->FileName;
        Files::Replace(file, generated->Contents.toUtf8());
        // The staging folder goes once the store has its copy.
        TrayService::Store().AddInBackground({file}, [folder](const TrayChangeResult& result) {
            Report(result);
            QDir(folder).removeRecursively();
        });
        // Skips the removal below, which is for a failed staging and would take the file away from
        // the running add.
        return;
    } catch (const FileError& error) {
        Log::Info("drop area: cannot stage dropped text: {0}", error.what());
    }
    QDir(folder).removeRecursively();
}

// The hover and the drag flag are cleared before the mode changes. A request to keep the tray
// counts only while the tray is enabled; with it switched off the panel closes.
void DropAreaController::Finish(bool keepTray)
{
    hovered_.reset();
    emit Changed();
    window_.SetDragInProgress(false);
    const bool trayOn = settings_.Get<TraySettings>(TraySettings::Key).Enabled;
    if (keepTray && trayOn)
        window_.Controller().Open(VorleMode::Tray, false);
    else
        window_.Controller().Close();
}

} // namespace VorleQuib
