#pragma once

#include "VorleQuib.Core/Basics/Size2.h"
#include "VorleQuib.Core/Tray/DropAreaSettings.h"

#include <QStringList>
#include <QUrl>

#include <cmath>
#include <optional>
#include <vector>

namespace VorleQuib {

/// The drop area's targets, compared exactly.
namespace DropTargets {
/// The tray tile: adds to the tray, or downloads a video link.
inline const QString Tray = QStringLiteral("sheld");
inline const QString Share = QStringLiteral("share");
inline const QString Convert = QStringLiteral("convert");
} // namespace DropTargets

/// What is being dragged.
struct DragContent {
    bool HasFiles = false;
    bool HasLink = false;
    bool HasText = false;

    bool IsEmpty() const { return !HasFiles && !HasLink && !HasText; }
    bool operator==(const DragContent&) const = default;
};

/// The files and text of a drag.
struct DraggedData {
    QStringList Files;
    /// Nothing for text that is empty or only blanks.
    std::optional<QString> Text;

    DragContent Content() const;
    bool operator==(const DraggedData&) const = default;
};

enum class DropActionKind { None = 0, AddToTray = 1, Share = 2, Convert = 3, DownloadVideo = 4 };

/// The small file that stands in for dropped text or a dropped link.
struct DroppedTextFile {
    QString FileName;
    QString Contents;

    bool operator==(const DroppedTextFile&) const = default;
};

struct DropPlan {
    DropActionKind Kind = DropActionKind::None;
    /// Only for DownloadVideo.
    std::optional<QUrl> VideoUrl;
    /// Only for text that is added to the tray or shared.
    std::optional<DroppedTextFile> GeneratedFile;

    /// After the drop, the tray shows rather than the panel closing.
    bool LeavesTrayOpen() const
    {
        return Kind == DropActionKind::AddToTray || Kind == DropActionKind::Convert ||
               Kind == DropActionKind::DownloadVideo;
    }
    bool operator==(const DropPlan&) const = default;
};

/// A rectangle in DIP.
struct Rect2 {
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;

    double Right() const { return X + Width; }
    double Bottom() const { return Y + Height; }
    double MidX() const { return X + Width * 0.5; }
    double MidY() const { return Y + Height * 0.5; }

    bool operator==(const Rect2& other) const
    {
        const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        return same(X, other.X) && same(Y, other.Y) && same(Width, other.Width) && same(Height, other.Height);
    }
};

/// The targets offered for a drag and their row. Pure.
namespace DropAreaLayout {

/// The gap between two tiles.
constexpr double Gap = 8;

/// The tray tile, then the share tile for anything, then the convert tile for files.
QStringList Targets(const DragContent& content);
/// 50 DIP a cell of the resolved size: 550 × 100 by default.
Size2 Size(const DropAreaSettings& settings);
/// Equal tiles filling the width, Gap apart.
std::vector<Rect2> Frames(Size2 size, int count);
/// The target under a point of the row; left and top edges are inside, right and bottom ones outside.
std::optional<QString> HoveredTarget(const QStringList& targets, Size2 size, double x, double y);

} // namespace DropAreaLayout

/// What a drop does. Pure.
namespace DroppedContent {

DropPlan Plan(const std::optional<QString>& hovered, bool hasFiles, const std::optional<QString>& text,
              const DropAreaSettings& settings);
/// "Dropped Link.url" for a link, else "Dropped Text.txt" with the text as received.
DroppedTextFile FileFor(const QString& text);
/// Without blanks, absolute, and http, https, mailto or ftp.
bool IsOpenableLink(const QString& text);
QString InternetShortcut(const QString& address);

} // namespace DroppedContent

/// The effects a drop target grants: copy, else link, and never move, so that the files dragged in stay where
/// they are.
namespace DropEffects {

constexpr unsigned None = 0;
constexpr unsigned Copy = 1;
constexpr unsigned Move = 2;
constexpr unsigned Link = 4;

/// Whether a drag offering these effects may be taken at all.
constexpr bool CanAccept(unsigned offered)
{
    return (offered & (Copy | Link)) != 0;
}

constexpr unsigned Choose(bool accepting, unsigned offered)
{
    if (!accepting)
        return None;
    return (offered & Copy) ? Copy : (offered & Link) ? Link : None;
}

} // namespace DropEffects
} // namespace VorleQuib
