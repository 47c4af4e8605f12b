#pragma once

#include "VorleQuib.Core/Clipboard/ClipboardItem.h"
#include "VorleQuib.Core/Clipboard/ClipboardPayloadStorage.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Popups/MenuFlyout.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QImage>

#include <functional>

namespace VorleQuib {

class Flyout;

/// How the clipboard panel and its cards reach their host: the overlay's clipboard workspace or the shelf.
struct ClipboardPanelHost {
    ClipboardLocation Placement = ClipboardLocation::Vorle;
    /// Of the display, in device-independent pixels.
    double ScreenWidth = 0;
    /// True keeps the host open while the user types.
    std::function<void(bool)> SetLocked = [](bool) {};
    std::function<void()> FocusKeyboard = [] {};
    /// After a card copied its entry back.
    std::function<void()> OnCopy = [] {};
    std::function<void(MenuFlyout&, Element&, QPointF)> ShowMenu;
    std::function<void(Flyout&, Element&)> ShowFlyout;
};

/// The pieces that the clipboard's panel, cards and widget draw alike. UI thread only.
namespace ClipboardUI {

/// Offered for new categories; the first is the default.
inline const QStringList Swatches{"#FF5A6A", "#FF9F43", "#FFC857", "#47C2A3", "#35A7FF", "#9B6DFF"};

/// Six or eight hexadecimal digits, alpha last; opaque black for anything else.
QColor FromHex(const std::optional<QString>& text);
FontIcon* Icon(char16_t glyph, double size, Brush brush);
/// Wraps only from two lines up; ends with an ellipsis.
TextBlock* Label(const QString& text, double size, Brush brush, bool semibold, int maxLines);
/// A round button; the tooltip is also its accessible name. An empty action leaves the tap to the caller.
Border* IconButton(char16_t glyph, double size, double glyphSize, Brush glyphBrush, const QString& tooltip,
                   std::function<void()> action, double restingOpacity, double hoverOpacity);
/// Shows a fresh menu from `make` on a right tap of the element, at the tap.
void AttachMenu(Element& element, std::function<std::unique_ptr<MenuFlyout>()> make,
                std::function<void(MenuFlyout&, Element&, QPointF)> show);
/// The picture at `path` scaled for twice `displaySize`; a null image when there is no such file or it does
/// not decode. Any thread.
QImage Thumbnail(const std::optional<QString>& path, double displaySize);
/// Decodes the thumbnail on the pool and hands it to `done`, unless `owner` is gone by then; the entry's
/// folder stays while it is read.
void ThumbnailAsync(QObject& owner, const std::optional<QString>& path, double displaySize,
                    ClipboardPayloadStorage::Use use, std::function<void(const QImage&)> done);
/// The one line shown for an entry.
QString DisplayTitle(const ClipboardItem& item);

} // namespace ClipboardUI
} // namespace VorleQuib
