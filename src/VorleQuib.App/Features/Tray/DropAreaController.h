#pragma once

#include "VorleQuib.App/Features/Tray/DropTarget.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>

namespace VorleQuib {

class DropAreaView;
class IVorleHost;
class SettingsStore;

/// The drop area of one overlay window: while something is dragged over the window it opens the Dragging
/// workspace and follows the target under the pointer; a drop adds to the tray, shares, converts or downloads,
/// and then the tray shows or the panel closes. UI thread.
class DropAreaController : public QObject, public IDropHandler {
    Q_OBJECT
public:
    DropAreaController(IVorleHost& window, SettingsStore& settings);
    ~DropAreaController() override;

    /// Gives the window a controller (replacing an earlier one) and its drop target.
    static void Attach(IVorleHost& window, SettingsStore& settings);
    static void Detach(IVorleHost& window);
    /// The window's controller, or nothing.
    static DropAreaController* Of(const IVorleHost& window);

    bool DragEnter(const DraggedData& data, QPointF position) override;
    void DragOver(QPointF position) override;
    void DragLeave() override;
    void Drop(const DraggedData& data, QPointF position) override;

    const QStringList& Targets() const { return targets_; }
    const std::optional<QString>& Hovered() const { return hovered_; }
    void SetView(DropAreaView* view);
    IVorleHost& Window() const { return window_; }

signals:
    /// Targets or Hovered may have changed.
    void Changed();

private:
    void Finish(bool keepTray);
    void AddToTray(const DraggedData& data, const std::optional<DroppedTextFile>& generated);

    IVorleHost& window_;
    SettingsStore& settings_;
    std::unique_ptr<DropTarget> target_;
    QStringList targets_{DropTargets::Tray};
    std::optional<QString> hovered_;
    QPointer<QObject> view_;
};

/// What a drop hands to the features that are built later: the converter and the video downloader. Without
/// one, the drop adds the files or the link to the tray.
namespace DropAreaActions {
void SetConvert(std::function<void(const QStringList& files)> convert);
void SetDownload(std::function<void(const QUrl& link)> download);
} // namespace DropAreaActions

} // namespace VorleQuib
