#pragma once

#include "VorleQuib.App/Features/Productivity/PanelWindow.h"
#include "VorleQuib.App/Features/Tray/QuibVideoService.h"
#include "VorleQuib.App/Features/Tray/QuibVideoTrimPanel.h"

#include <optional>

namespace VorleQuib {

class StackPanel;

/// The trim editor's window: the recent downloads on the left, the panel of the file being edited (or an
/// empty card) on the right. A tap on another available download switches to it. UI thread.
class QuibVideoTrimWindow : public PanelWindow, public IQuibVideoTrimWindow {
    Q_OBJECT
public:
    /// Opens `path`, or the empty card without one.
    QuibVideoTrimWindow(std::optional<QString> path, QuibVideoTrimPanel::SavedHandler onSaved);
    ~QuibVideoTrimWindow() override;

    /// The editor as the downloader asks for it: a window that deletes itself when closed, shown at once.
    static IQuibVideoTrimWindow* Present(QuibVideoTrimRequest request);

    /// Replaces the editor's content and rebuilds the list.
    void Open(std::optional<QString> path);
    /// Opens a history item unless the window has closed or the item is the one open.
    void Switch(const QString& path);

    void BringToFront() override { PanelWindow::BringToFront(); }

    QuibVideoTrimPanel* Panel() const { return panel_; }
    const std::optional<QString>& CurrentPath() const { return currentPath_; }
    bool IsClosed() const { return closed_; }
    /// No open file matches nothing.
    bool IsCurrent(const QString& path) const;

private:
    void RebuildHistory();
    Element* HistoryRow(const QuibVideoHistoryItem& item);
    Element* EmptyState(bool historyEmpty);

    QuibVideoTrimPanel::SavedHandler onSaved_;
    Grid* editorHost_ = nullptr;
    StackPanel* historyList_ = nullptr;
    Grid* sidebarBody_ = nullptr;
    QuibVideoTrimPanel* panel_ = nullptr;
    std::optional<QString> currentPath_;
    bool closed_ = false;
};

} // namespace VorleQuib
