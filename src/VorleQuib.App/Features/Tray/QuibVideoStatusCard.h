#pragma once

#include "VorleQuib.Core/Tray/QuibVideoStatus.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <QFont>

#include <QColor>

#include <functional>
#include <optional>
#include <stop_token>

namespace VorleQuib {

class FontIcon;
class Image;
class StackPanel;
class TextBlock;

/// The card under the tray shelf for the running, just finished or failed video download. Apply is cheap
/// enough for every progress tick: the picture reloads only with a new address, the buttons only with a new
/// set.
class QuibVideoStatusCard : public ElementOf<QuibVideoStatusCard, Border> {
public:
    static inline const QColor Accent{10, 132, 255};
    static inline const QColor Success{48, 209, 88};
    static inline const QColor Warning{255, 159, 10};

    explicit QuibVideoStatusCard(double width);
    ~QuibVideoStatusCard() override;

    void Apply(const QuibVideoStatus& status);

    /// "3 min left".
    static QString TimeLeft(double seconds);
    static TextBlock* Text(double size, QFont::Weight weight, double opacity);
    /// A round button that shrinks while pressed; the tap runs `action` and is handled.
    static Grid* Button(char32_t glyph, const QString& tip, std::function<void()> action,
                        std::optional<QColor> tint, double size, double glyphSize);

    /// The card's texts as shown (tests).
    QString TitleText() const;
    QString DetailText() const;
    QString BottomText() const;
    double FillWidth() const;
    bool WaitingShown() const;

private:
    void ApplyThumbnail(const std::optional<QUrl>& address);
    void ApplyButtons(const QuibVideoStatus& status);

    double width_;
    double trackWidth_;
    Image* thumbnail_;
    Grid* overlay_;
    FontIcon* overlayGlyph_;
    TextBlock* title_;
    TextBlock* percent_;
    TextBlock* detail_;
    Border* waiting_;
    TextBlock* waitingText_;
    Grid* track_;
    Border* fill_;
    TextBlock* bottom_;
    StackPanel* buttons_;
    std::optional<QUrl> thumbnailAddress_;
    std::stop_source thumbnailLoad_;
    QString buttonKey_;
};

/// The banner that offers a copied video link for download.
class QuibVideoPromptView : public ElementOf<QuibVideoPromptView, Border> {
public:
    explicit QuibVideoPromptView(double width);

    /// Shows the link's host, or the copied text when it has none.
    void Apply(const QUrl& link, const QString& text);
    QString LinkText() const;

private:
    TextBlock* link_;
};

} // namespace VorleQuib
