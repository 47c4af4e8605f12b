/*
 * Builds the small elements shared by the clipboard views and turns entries into what those views
 * display: colors, titles and thumbnails. The element builders return raw pointers that the caller
 * has to insert into a parent. Thumbnails are decoded by one function that can run on any thread,
 * and its asynchronous form wraps it in a background task tied to an owner object.
 */
#include "VorleQuib.App/Features/Pasteboard/ClipboardUI.h"

#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Clipboard/ClipboardContent.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>
#include <limits>

namespace VorleQuib::ClipboardUI {

QColor FromHex(const std::optional<QString>& text)
{
    const auto hex = ClipboardText::ParseHex(text.value_or(QString()));
    // Drops the leading # and reads pairs: #FF5A6A gives 255, 90, 106 with alpha 255, while
    // #35A7FF80 gives 53, 167, 255 with alpha 128. Text that does not parse takes the black
    // default.
    const QString digits = hex.value_or(QStringLiteral("#000000")).mid(1);
    bool ok = true;
    const auto pair = [&](int at) { return digits.mid(at, 2).toInt(&ok, 16); };
    const int red = pair(0), green = pair(2), blue = pair(4);
    const int alpha = digits.size() >= 8 ? pair(6) : 255;
    return ok ? QColor(red, green, blue, alpha) : QColor(0, 0, 0, 255);
}

FontIcon* Icon(char16_t glyph, double size, Brush brush)
{
    auto* icon = new FontIcon(glyph, size);
    icon->Foreground(std::move(brush)).HitTestVisible(false);
    return icon;
}

// The label ignores the pointer, so hovering and tapping reach the element around it.
TextBlock* Label(const QString& text, double size, Brush brush, bool semibold, int maxLines)
{
    auto* label = new TextBlock(text);
    label->Size(size)
        .Family(Visuals::TextFont)
        .Weight(semibold ? QFont::DemiBold : QFont::Medium)
        .Foreground(std::move(brush))
        .MaxLines(maxLines)
        .Trimmed()
        .HitTestVisible(false);
    if (maxLines >= 2)
        label->Wrap();
    return label;
}

Border* IconButton(char16_t glyph, double size, double glyphSize, Brush glyphBrush, const QString& tooltip,
                   std::function<void()> action, double restingOpacity, double hoverOpacity)
{
    auto* button = new Border();
    button->Size(size, size)
        .CornerRadius(size / 2)
        .Background(Visuals::White(restingOpacity))
        .ToolTip(tooltip)
        .AccessibleName(tooltip);
    button->SetAccessibleRole(AccessibleRole::Button);
    auto* icon = Icon(glyph, glyphSize, std::move(glyphBrush));
    icon->Centered();
    button->SetChild(icon);
    button->OnPointerEntered(
        [button, hoverOpacity](PointerArgs&) { button->Background(Visuals::White(hoverOpacity)); });
    button->OnPointerExited(
        [button, restingOpacity](PointerArgs&) { button->Background(Visuals::White(restingOpacity)); });
    // Without an action the caller handles the tap itself, next to the button.
    button->OnTap([action = std::move(action)](TapArgs& args) {
        // Buttons can sit inside a row with a tap of its own, which copies the entry; handling the
        // tap here keeps the two apart.
        args.Handled = true;
        if (action)
            action();
    });
    return button;
}

void AttachMenu(Element& element, std::function<std::unique_ptr<MenuFlyout>()> make,
                std::function<void(MenuFlyout&, Element&, QPointF)> show)
{
    element.RightTapped.Add([&element, make = std::move(make), show = std::move(show)](TapArgs& args) {
        args.Handled = true;
        if (!show)
            return;
        // The menu lives until it closes.
        MenuFlyout* menu = make().release();
        // The menu is still raising its own event here, so it is deleted later, from the event
        // loop.
        menu->Closed.Add([menu] { menu->deleteLater(); });
        // The callback receives the point relative to the element, not in the coordinates of the
        // tap.
        const QPointF at = element.MapFrom(nullptr, args.Position);
        show(*menu, element, at);
    });
}

QImage Thumbnail(const std::optional<QString>& path, double displaySize)
{
    if (!path || !QFileInfo(*path).isFile())
        return {};
    QImageReader reader(*path);
    const double wanted = std::ceil(displaySize * 2);
    const int width =
        wanted >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(wanted);
    const QSize size = reader.size();
    // Just the width is limited, and small pictures are not enlarged. For a display size of 30 the
    // limit is 60, so 1200 x 800 becomes 60 x 40. A strip of 10000 x 50 would round to height 0,
    // which is raised to 1. When the size cannot be read beforehand, the picture is decoded
    // unscaled.
    if (size.isValid() && size.width() > width)
        reader.setScaledSize(
            QSize(width, std::max(1, int(std::lround(double(size.height()) * width / size.width())))));
    return reader.read();
}

void ThumbnailAsync(QObject& owner, const std::optional<QString>& path, double displaySize,
                    ClipboardPayloadStorage::Use use, std::function<void(const QImage&)> done)
{
    // The task captures use without reading it: holding it is what keeps the entry's folder in
    // place during the decode. The callback also runs for a null image, so it has to check.
    RunInBackground(
        owner, [path, displaySize, use] { return Thumbnail(path, displaySize); },
        [done = std::move(done)](const QImage& image) { done(image); });
}

QString DisplayTitle(const ClipboardItem& item)
{
    if (item.ContentType == ClipboardContentType::Text || item.ContentType == ClipboardContentType::Link) {
        // Takes the first line of the text, limited to 200, and falls back to the stored title
        // when there is no such line.
        if (const auto line = ClipboardText::FirstLine(item.TextContent.value_or(item.Title), 200))
            return *line;
        return item.Title;
    }
    if (item.ContentType == ClipboardContentType::Image && item.Title.isEmpty())
        return Strings::Get("ClipboardImage");
    return item.Title;
}

} // namespace VorleQuib::ClipboardUI
