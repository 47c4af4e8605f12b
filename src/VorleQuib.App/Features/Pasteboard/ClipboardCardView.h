#pragma once

#include "VorleQuib.App/Features/Pasteboard/ClipboardUI.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <QPointer>
#include <QTimer>

namespace VorleQuib {

class ClipboardService;
class ImageBase;

/// One history entry in the panel's strip: where it came from, a preview of its content, what it is and how
/// often it was copied. A tap copies it back; a right tap opens its menu. Built once per rebuild of the panel;
/// every change goes through the history, whose change rebuilds the cards. UI thread only.
class ClipboardCardView : public GridPanel {
public:
    ClipboardCardView(ClipboardItemPtr item, std::vector<ClipboardCategory> categories,
                      ClipboardSettings settings, ClipboardPanelHost host);

    static constexpr double Width = 221;
    static constexpr auto CopiedWindow = std::chrono::milliseconds(1200);

    void Copy();
    void ShowCopied(std::chrono::milliseconds duration);
    std::unique_ptr<MenuFlyout> Menu();
    void ShowEditor(bool editContent);

    /// The width and height in a PNG file's header; nothing for anything else.
    static std::optional<QSize> PixelSize(const std::optional<QString>& path);
    QString BadgeText(std::optional<QSize> pixels) const;
    TextBlock& Badge() const { return *badge_; }

private:
    Element* Header(const ClipboardCategory* category, QColor accent, double height);
    Element* Preview();
    Element* PreviewContent();
    Element* Unavailable();
    Element* Footer();
    Element* CopiedFeedback();
    std::optional<QString> FirstFilePath() const;
    void ShowFolderBadge(const QString& path);
    void LoadIcon(ImageBase& image, const std::optional<QString>& path, Element* fallback);
    void Delete();

    ClipboardItemPtr item_;
    std::vector<ClipboardCategory> categories_;
    ClipboardSettings settings_;
    ClipboardPanelHost host_;
    ClipboardService& service_;
    ClipboardCardSize size_;
    TextBlock* badge_ = nullptr;
    Element* copied_ = nullptr;
    QPointer<QTimer> feedback_;
};

} // namespace VorleQuib
