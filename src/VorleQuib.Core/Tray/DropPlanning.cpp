/*
 * Decides what the drop area offers for a drag, which tile lies under the pointer, and what a drop
 * then does. The drag's content gives the list of targets, whose count gives the tiles' frames,
 * and the point is matched against those frames. The name found goes to Plan with the dropped
 * content, and the plan only describes the action. The order of the target list is the order of
 * the tiles, so both must come from the same list.
 */
#include "VorleQuib.Core/Tray/DropPlanning.h"

namespace VorleQuib {

DragContent DraggedData::Content() const
{
    // A link sets HasText as well as HasLink. It is trimmed first, since IsOpenableLink rejects
    // any blank.
    return {
        .HasFiles = !Files.isEmpty(),
        .HasLink = Text && DroppedContent::IsOpenableLink(Text->trimmed()),
        .HasText = Text.has_value(),
    };
}

namespace DropAreaLayout {

QStringList Targets(const DragContent& content)
{
    QStringList targets{DropTargets::Tray};
    if (!content.IsEmpty())
        targets << DropTargets::Share;
    if (content.HasFiles)
        targets << DropTargets::Convert;
    return targets;
}

Size2 Size(const DropAreaSettings& settings)
{
    const GridSize size = settings.ResolvedSize();
    return {size.Width.ScreenPoints(), size.Height.ScreenPoints()};
}

std::vector<Rect2> Frames(Size2 size, int count)
{
    if (count < 1)
        return {};
    // The gaps are taken off before dividing: 550 wide with 3 tiles gives (550 - 16) / 3 = 178, so
    // the tiles start at 0, 186 and 372 and the last ends at 550.
    const double width = (size.Width - (count - 1) * Gap) / count;
    std::vector<Rect2> frames;
    for (int index = 0; index < count; ++index)
        frames.push_back({index * (width + Gap), 0, width, size.Height});
    return frames;
}

std::optional<QString> HoveredTarget(const QStringList& targets, Size2 size, double x, double y)
{
    const std::vector<Rect2> frames = Frames(size, int(targets.size()));
    for (std::size_t index = 0; index < frames.size(); ++index) {
        const Rect2& frame = frames[index];
        // A point in the gap between two tiles hits neither: with tiles 178 wide, x = 180 gives
        // nothing.
        if (frame.X <= x && x < frame.Right() && frame.Y <= y && y < frame.Bottom())
            return targets[qsizetype(index)];
    }
    return std::nullopt;
}

} // namespace DropAreaLayout

namespace DroppedContent {

DropPlan Plan(const std::optional<QString>& hovered, bool hasFiles, const std::optional<QString>& text,
              const DropAreaSettings& settings)
{
    // Files win over text that comes with the same drag, and a drop beside the tiles still adds
    // them to the tray.
    if (hasFiles) {
        if (hovered == DropTargets::Convert)
            return {.Kind = DropActionKind::Convert};
        if (hovered == DropTargets::Share)
            return {.Kind = DropActionKind::Share};
        return {.Kind = DropActionKind::AddToTray};
    }
    if (!text || text->trimmed().isEmpty())
        return {};
    // Without a video link this falls through, and the link is kept as a shortcut file like any
    // other.
    if (hovered == DropTargets::Tray && settings.QuibVideoEnabled) {
        if (const auto link = QuibVideoLinks::VideoUrl(text))
            return {.Kind = DropActionKind::DownloadVideo, .VideoUrl = link};
    }
    // Convert is for files alone, so text dropped there, or between the tiles, goes to the tray.
    return {.Kind = hovered == DropTargets::Share ? DropActionKind::Share : DropActionKind::AddToTray,
            .GeneratedFile = FileFor(*text)};
}

DroppedTextFile FileFor(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (IsOpenableLink(trimmed))
        return {QStringLiteral("Dropped Link.url"), InternetShortcut(trimmed)};
    return {QStringLiteral("Dropped Text.txt"), text};
}

bool IsOpenableLink(const QString& text)
{
    if (text.isEmpty() || std::ranges::any_of(text, [](QChar c) { return c.isSpace(); }))
        return false;
    // Tolerant, as browsers are: "|", "{" or a stray "%" in a path is still an address they open.
    const QUrl address(text);
    if (!address.isValid() || address.isRelative())
        return false;
    const QString scheme = address.scheme().toLower();
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "ftp";
}

QString InternetShortcut(const QString& address)
{
    // The address goes in as it is, so it must be free of line breaks; FileFor passes only links
    // without blanks.
    return "[InternetShortcut]\r\nURL=" + address + "\r\n";
}

} // namespace DroppedContent
} // namespace VorleQuib
