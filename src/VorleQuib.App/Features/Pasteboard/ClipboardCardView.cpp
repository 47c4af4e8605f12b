/*
 * Builds the card for one clipboard entry. The constructor lays header, preview, footer, outline
 * and confirmation pill over one another in a single grid, then binds tap and menu. Icons,
 * thumbnails and folder checks run asynchronously and fill in elements that are already placed.
 * Copying, deleting and editing go through the clipboard service or its history, and since such a
 * change can replace the card, their closures hold a guarded pointer or their own copy of the
 * item. One marker shared by the cards remembers the last copied entry, so a replacement card can
 * carry on the confirmation.
 */
#include "VorleQuib.App/Features/Pasteboard/ClipboardCardView.h"

#include "VorleQuib.App/Features/Pasteboard/ClipboardService.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Popups/Flyout.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace VorleQuib {

namespace {

const QColor PillColor(18, 18, 19, 240);

/// The entry copied last, so that its rebuilt card goes on showing the confirmation.
struct CopiedMarker {
    // A card shows the confirmation on construction only if this id is its own and the time below
    // is recent enough.
    Guid Id;
    Instant At{};
};
// A function-local static gives the cards one marker, made on first use. It is handed out by
// reference without a lock, so it must stay on the UI thread.
CopiedMarker& Copied()
{
    static CopiedMarker marker;
    return marker;
}

// Used for an entry without a category, and for one whose category id is not in the list.
QColor DefaultAccent()
{
    return ClipboardUI::FromHex(QStringLiteral("#406ADC"));
}

// Spreads the colours evenly from 0 to 1 in the order given.
Brush Gradient(std::initializer_list<QColor> colors)
{
    LinearGradient gradient;
    const int count = int(colors.size());
    int i = 0;
    for (const QColor& color : colors) {
        // Three colours land at 0, 0.5 and 1. A single colour is put at 0, since count - 1 would
        // divide by zero.
        gradient.Stops.push_back({count == 1 ? 0.0 : double(i) / (count - 1), color});
        ++i;
    }
    return gradient;
}

} // namespace

// The size is read from the settings member, so that member must stay declared before it in the
// class. The parameters are moved from in the initialiser list, so the body has to use the
// members.
ClipboardCardView::ClipboardCardView(ClipboardItemPtr item, std::vector<ClipboardCategory> categories,
                                     ClipboardSettings settings, ClipboardPanelHost host)
    : item_(std::move(item)), categories_(std::move(categories)), settings_(std::move(settings)),
      host_(std::move(host)), service_(ClipboardService::Instance()), size_(settings_.CardSize)
{
    // Points into the card's own list, not into the parameter that was moved from. It stays null
    // when the entry has no category or its id matches none, and the header then falls back to the
    // type's title.
    const ClipboardCategory* category = nullptr;
    for (const ClipboardCategory& candidate : categories_) {
        if (item_->CategoryID == candidate.Id) {
            category = &candidate;
            break;
        }
    }
    const QColor accent = category ? ClipboardUI::FromHex(category->ColorHex) : DefaultAccent();
    // Chooses among three values by card size, so each call reads as small, medium, large.
    const auto pick = [this](double small, double medium, double large) {
        return ClipboardLayout::Pick(size_, small, medium, large);
    };
    SetWidth(Width);
    SetHeight(ClipboardLayout::CardHeight(size_));
    SetVerticalAlignment(VerticalAlignment::Top);
    // A small card carries the accent over its whole surface and leaves its header clear. The
    // larger ones are dark and show the accent in the header alone.
    if (size_ == ClipboardCardSize::Small)
        SetBackground(accent);
    else
        SetBackground(Gradient({QColor(19, 20, 23), QColor(33, 34, 37), QColor(56, 57, 60)}));
    // The radius matches the outline's corner radius further down; change both together or the
    // border leaves the clipped edge.
    Visuals::ClipContinuous(*this, 22);

    // The same height is the preview's top margin below, which keeps the two from overlapping: 53
    // for a medium card puts the preview 53 down.
    const double headerHeight = pick(49, 53, 57);
    Element* header = Header(category, accent, headerHeight);
    header->SetVerticalAlignment(VerticalAlignment::Top);
    InsertChild(*header);
    Element* preview = Preview();
    preview->SetVerticalAlignment(VerticalAlignment::Top);
    preview->SetHeight(ClipboardLayout::PreviewHeight(size_));
    preview->SetMargin({0, headerHeight, 0, 0});
    InsertChild(*preview);
    // Has to exist before Footer(), which puts it into the left pill. The text is provisional for
    // two types: an image gets its pixel size later, and a file that proves to be a folder gets
    // the folder label.
    badge_ = ClipboardUI::Label(BadgeText(std::nullopt), 10, Visuals::White(0.94), false, 1);
    badge_->VAlign(VerticalAlignment::Center);
    InsertChild(*Footer());
    // Inserted after the preview and footer so that it draws over them, and closed to hit testing
    // so that taps still reach the card.
    auto* outline = new Border();
    outline->CornerRadius(22).Outline(Visuals::White(0.11), 1).HitTestVisible(false);
    InsertChild(*outline);
    // Goes in last, so that the confirmation lies above everything else on the card.
    copied_ = CopiedFeedback();
    InsertChild(*copied_);

    SetToolTip(Strings::Get("ClipboardCardHelp"));
    SetAccessibleName(ClipboardService::TypeTitle(item_->ContentType) + QStringLiteral(", ") + item_->Title +
                      QStringLiteral(", ") +
                      item_->SourceApplication.value_or(Strings::Get("ClipboardUnknownApp")));
    SetAccessibleRole(AccessibleRole::Button);
    Tapped.Add([this](TapArgs& args) {
        args.Handled = true;
        Copy();
    });
    // The menu is passed as a function that builds it, not as a finished menu, so its labels and
    // check marks can follow the entry's state at the time it is asked for.
    ClipboardUI::AttachMenu(
        *this, [this] { return Menu(); }, host_.ShowMenu);

    // Carries on a confirmation begun on the card this one replaces. If the copy was 300 ms ago,
    // 900 of the 1200 ms are left; from 1200 ms on nothing is shown.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Now() - Copied().At);
    if (Copied().Id == item_->Id && elapsed < CopiedWindow) {
        const auto left = CopiedWindow - elapsed;
        // Waits for the card to load, so that the fade runs on an element that is on screen.
        Loaded.Add([this, left] { ShowCopied(left); });
    }
}

// Title and time on the left, the source's icon on the right if the settings ask for it. A
// category with an empty name counts as none for the title, though its accent is still used.
Element* ClipboardCardView::Header(const ClipboardCategory* category, QColor accent, double height)
{
    auto* header = new Grid();
    header->Columns({Star, Auto}).ColumnSpacing(8).Height(height);
    header->Margin({0, 0, 0, 0});
    const double left = ClipboardLayout::Pick(size_, 13, 17, 22);
    const double right = ClipboardLayout::Pick(size_, 14, 10, 6);
    // The small card's own background is already the accent, so a second coat is not needed.
    header->Background(size_ == ClipboardCardSize::Small ? Visuals::Clear : Brush(accent));
    auto& texts = header->Add<StackPanel>().Spacing(1);
    texts.VAlign(VerticalAlignment::Center).Margin({left, 0, 0, 0});
    const QString title = category && !category->Name.isEmpty()
                              ? category->Name
                              : ClipboardService::TypeTitle(item_->ContentType);
    TextBlock* titleLabel = ClipboardUI::Label(title, 14, Visuals::White(1), false, 1);
    titleLabel->Weight(QFont::Normal);
    texts.Insert(*titleLabel);
    TextBlock* time =
        ClipboardUI::Label(service_.RelativeTime(item_->LastCopiedAt), 10, Visuals::White(0.72), false, 1);
    time->Weight(QFont::Normal);
    texts.Insert(*time);
    if (settings_.ShowSourceIcon) {
        const double box = ClipboardLayout::Pick(size_, 32, 38, 44);
        auto& icon = header->Add<Grid>().Column(1).Size(box, box);
        icon.VAlign(VerticalAlignment::Center).Margin({0, 0, right, 0});
        icon.Add<Border>().CornerRadius(9).Background(QColor(0, 0, 0, 51));
        // The type's glyph lies beneath the image and is visible until the source's icon arrives.
        // Without an icon it remains.
        FontIcon* glyph =
            ClipboardUI::Icon(ClipboardService::TypeGlyph(item_->ContentType), 15, Visuals::White(0.9));
        glyph->Centered();
        icon.Insert(*glyph);
        auto& image = icon.Add<Image>().Stretch(Stretch::Uniform).Margin(3);
        icon.ToolTip(item_->SourceApplication.value_or(Strings::Get("ClipboardUnknownApp")));
        LoadIcon(image, item_->SourceBundleIdentifier, glyph);
    }
    return header;
}

void ClipboardCardView::LoadIcon(ImageBase& image, const std::optional<QString>& path, Element* fallback)
{
    if (!path)
        return;
    // The icon comes after the card is shown.
    QPointer<Element> glyph(fallback);
    ClipboardService::Instance().IconAsync(image, *path, 64, [target = &image, glyph](const QImage& icon) {
        if (icon.isNull())
            return;
        target->SetSource(icon);
        if (glyph)
            glyph->SetCollapsed(true);
    });
}

// Puts the content over a dark backing and, for a blurred entry, a hide glyph over that.
Element* ClipboardCardView::Preview()
{
    auto* preview = new Grid();
    if (size_ == ClipboardCardSize::Small)
        preview->Add<Border>()
            .CornerRadius(10)
            .Margin({13, 0, 16, 0})
            .Background(Gradient({QColor(19, 19, 20), QColor(43, 41, 43)}));
    else
        preview->Add<Border>().Background(QColor(0, 0, 0, 71));
    Element* content = PreviewContent();
    preview->Insert(*content);
    // Blurring here means full transparency, not a smeared picture. The content is still built, so
    // a hidden image goes on loading and its badge still receives the pixel size.
    if (item_->IsBlurred) {
        content->SetOpacity(0);
        FontIcon* hidden = ClipboardUI::Icon(Glyphs::Hide, 13, Visuals::White(0.8));
        hidden->Centered();
        preview->Insert(*hidden);
    }
    return preview;
}

// Makes the element that suits the content type. Images and files whose data cannot be found get
// the notice from Unavailable() instead.
Element* ClipboardCardView::PreviewContent()
{
    switch (item_->ContentType) {
    case ClipboardContentType::Color: {
        auto* swatch = new Border();
        const double margin = size_ == ClipboardCardSize::Small ? 4 : 7;
        swatch->CornerRadius(8).Background(ClipboardUI::FromHex(item_->ColorHex)).Margin(margin);
        return swatch;
    }
    case ClipboardContentType::Image: {
        // The entry may outlive its stored picture, so the file itself is checked before a
        // thumbnail is requested.
        const auto file = service_.History().Storage().AssetFile(*item_);
        if (!file || !QFileInfo(*file).isFile())
            return Unavailable();
        // Decoded on the pool, so that a search keystroke that rebuilds the strip never waits for pictures.
        auto* frame = new Grid();
        auto* image = &frame->Add<Image>();
        image->Stretch(Stretch::Uniform).Margin(7);
        // Both background steps below capture a copy, so it lasts until the pixel size has been
        // read and not just until the thumbnail is decoded.
        const ClipboardPayloadStorage::Use use = service_.History().Storage().Using(*item_);
        ClipboardUI::ThumbnailAsync(
            *image, file, 238, use, [this, frame, image, file, use](const QImage& thumbnail) {
                // The file was there but could not be turned into a picture. The notice goes into
                // the same frame, because the frame is already part of the card.
                if (thumbnail.isNull()) {
                    image->SetCollapsed(true);
                    frame->Insert(*Unavailable());
                    return;
                }
                image->SetSource(thumbnail);
                // A second trip to the background reads the dimensions once the picture is
                // showing, and the badge changes from the generic image label to something like
                // 1920 × 1080. Without dimensions the generic label is set again.
                RunInBackground(
                    *this, [file, use] { return PixelSize(file); },
                    [this](std::optional<QSize> pixels) { badge_->SetText(BadgeText(pixels)); });
            });
        return frame;
    }
    case ClipboardContentType::File: {
        // An entry marked unavailable is not asked for its path at all.
        const auto path = item_->IsAvailable ? FirstFilePath() : std::nullopt;
        if (!path)
            return Unavailable();
        const bool small = size_ == ClipboardCardSize::Small;
        // Applies to medium and large cards, whose glyphs come out at 24 and 29. The small card
        // sets its own 25 by 32 box and a glyph of 18.
        const double side = size_ == ClipboardCardSize::Medium ? 48 : 58;
        // The file's glyph stands in until the system's icon for the file comes, and stays when none does.
        auto* icon = new Grid();
        FontIcon* glyph = ClipboardUI::Icon(ClipboardService::TypeGlyph(ClipboardContentType::File),
                                            small ? 18 : side / 2, Visuals::White(0.7));
        glyph->Centered();
        icon->Insert(*glyph);
        auto& image = icon->Add<Image>().Stretch(Stretch::Uniform);
        LoadIcon(image, path, glyph);
        TextBlock* name =
            ClipboardUI::Label(ClipboardText::FileNameOf(*path), 10, Visuals::White(0.82), false, 2);
        // The small card is too low for a name under the icon, so the two sit side by side.
        if (small) {
            auto* grid = new Grid();
            grid->Columns({Auto, Star})
                .ColumnSpacing(8)
                .Margin({16, 0, 13, 0})
                .VAlign(VerticalAlignment::Center);
            icon->Size(25, 32);
            grid->Insert(*icon);
            name->Column(1).VAlign(VerticalAlignment::Center);
            grid->Insert(*name);
            return grid;
        }
        icon->Size(side, side).HAlign(HorizontalAlignment::Center);
        name->TextAlign(TextAlignment::Center).HAlign(HorizontalAlignment::Center);
        auto* stack = new StackPanel();
        stack->Spacing(6).VAlign(VerticalAlignment::Center);
        // The stack is centred, so a bottom margin lifts it by half its value: 9 units on a large
        // card, 1 on a medium one.
        stack->Margin({10, 0, 10, size_ == ClipboardCardSize::Medium ? 2.0 : 18.0});
        stack->Insert(*icon);
        stack->Insert(*name);
        return stack;
    }
    default: {
        // The title stands in when the entry has no text. The number of lines shown depends on the
        // card size.
        TextBlock* text =
            ClipboardUI::Label(ClipboardText::Preview(item_->TextContent.value_or(item_->Title), 600), 11,
                               Visuals::White(0.88), false, ClipboardLayout::TextPreviewLineLimit(size_));
        // A large card keeps 31 units free below the text, just over the 30 its footer takes with
        // a pill 20 high above a margin of 10.
        if (size_ == ClipboardCardSize::Small)
            text->Margin({24, 0, 27, 0}).VAlign(VerticalAlignment::Center);
        else
            text->Margin({9, 9, 9, size_ == ClipboardCardSize::Large ? 31.0 : 0.0})
                .VAlign(VerticalAlignment::Top);
        return text;
    }
    }
}

// An entry that only refers to a file elsewhere reports that the original is missing; one with its
// own stored data reports that the preview is.
Element* ClipboardCardView::Unavailable()
{
    auto* stack = new StackPanel();
    stack->Spacing(5).VAlign(VerticalAlignment::Center).Margin(8);
    FontIcon* glyph = ClipboardUI::Icon(Glyphs::Warning, 18, Visuals::White(0.5));
    glyph->HAlign(HorizontalAlignment::Center);
    stack->Insert(*glyph);
    TextBlock* label =
        ClipboardUI::Label(Strings::Get(item_->IsExternalReference ? "ClipboardOriginalUnavailable"
                                                                   : "ClipboardPreviewUnavailable"),
                           9, Visuals::White(0.5), false, 2);
    label->TextAlign(TextAlignment::Center).HAlign(HorizontalAlignment::Center);
    stack->Insert(*label);
    return stack;
}

// A reference yields the first of its original paths as recorded, without looking whether it still
// exists. A stored entry yields the file kept in the history's storage. An empty list in either
// case yields nothing.
std::optional<QString> ClipboardCardView::FirstFilePath() const
{
    if (item_->IsExternalReference)
        return item_->OriginalPaths.isEmpty() ? std::nullopt : std::optional(item_->OriginalPaths.front());
    if (item_->StoredFileNames.isEmpty())
        return std::nullopt;
    return service_.History().Storage().AssetFile(*item_);
}

// A PNG file holds its width at byte 16 and its height at byte 20, so the first 24 bytes are
// enough and the picture is not decoded. The method is static and touches no element, which lets
// it run in the background.
std::optional<QSize> ClipboardCardView::PixelSize(const std::optional<QString>& path)
{
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(24);
    // A shorter file would make the byte reads below run past the end.
    if (head.size() < 24)
        return std::nullopt;
    // Joins four bytes, highest first: 00 00 07 80 gives 7 × 256 + 128 = 1920. Each goes through
    // quint8 because a signed char of 80 hex would otherwise spread its sign over the upper bits.
    const auto number = [&](int at) {
        return qint32((quint32(quint8(head[at])) << 24) | (quint32(quint8(head[at + 1])) << 16) |
                      (quint32(quint8(head[at + 2])) << 8) | quint32(quint8(head[at + 3])));
    };
    const int width = number(16), height = number(20);
    // A value with its top bit set turns negative in the signed result and is turned away here
    // along with zero.
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return QSize(width, height);
}

// The pixel size matters to images alone. For a file this does more than return text: each call
// also starts the folder check, which may overwrite the badge afterwards.
QString ClipboardCardView::BadgeText(std::optional<QSize> pixels) const
{
    switch (item_->ContentType) {
    case ClipboardContentType::File: {
        const auto path = FirstFilePath();
        QString extension;
        if (path) {
            // The cast is needed because this method is const while the check later changes the
            // badge.
            const_cast<ClipboardCardView*>(this)->ShowFolderBadge(*path);
            const QString name = ClipboardText::FileNameOf(*path);
            // Only the part after the last dot counts: archive.tar.gz gives GZ and .gitignore
            // gives GITIGNORE. A name with no dot, or with nothing after it, falls back to the
            // general file label.
            const qsizetype dot = name.lastIndexOf(u'.');
            extension = dot >= 0 ? name.mid(dot) : QString();
            while (extension.startsWith(u'.'))
                extension.remove(0, 1);
        }
        return (extension.isEmpty() ? Strings::Get("ClipboardTypeFile") : extension).toUpper();
    }
    case ClipboardContentType::Color: return item_->ColorHex.value_or(QStringLiteral("#000000")).toUpper();
    case ClipboardContentType::Image:
        return pixels ? QStringLiteral("%1 \u00d7 %2").arg(pixels->width()).arg(pixels->height())
                      : Strings::Get("ClipboardImage");
    default:
        // Counts UTF-16 units, so a character outside the basic plane, such as many emoji, adds
        // two.
        return Strings::FormatCount("ClipboardCharacters", item_->TextContent.value_or(item_->Title).size());
    }
}

// Asks the file system in the background, since a slow or absent drive could hold up the UI. A
// folder named Photos.2024 therefore reads 2024 at first and changes to the folder label when the
// answer comes. If the check throws, the empty handler leaves the first text in place.
void ClipboardCardView::ShowFolderBadge(const QString& path)
{
    RunInBackground(
        *this, [path] { return QFileInfo(path).isDir(); },
        [this](bool folder) {
            // The check is started while the constructor is still working out the badge's first
            // text, before the badge is assigned.
            if (folder && badge_)
                badge_->SetText(Strings::Get("ClipboardFolder").toUpper());
        },
        [](const std::exception&) {});
}

// Needs the badge to exist already. Hit testing is off for the whole row, so a tap on a pill
// counts as a tap on the card.
Element* ClipboardCardView::Footer()
{
    auto* footer = new Grid();
    footer->VAlign(VerticalAlignment::Bottom).HitTestVisible(false);
    footer->Margin({20, 0, 20, ClipboardLayout::Pick(size_, 16, 13, 10)});
    auto& left = footer->Add<Border>().Height(20).CornerRadius(10).Background(PillColor).Padding({8, 0, 8, 0});
    left.Align(HorizontalAlignment::Left, VerticalAlignment::Center);
    left.SetChild(badge_);
    auto& right = footer->Add<Border>().Height(20).CornerRadius(10).Background(PillColor).Padding({7, 0, 7, 0});
    right.Align(HorizontalAlignment::Right, VerticalAlignment::Center);
    auto& stack = right.Set<StackPanel>(Orientation::Horizontal).Spacing(3);
    stack.VAlign(VerticalAlignment::Center);
    if (item_->IsFavorite)
        stack.Insert(*ClipboardUI::Icon(Glyphs::FavoriteStarFill, 9,
                                        SettingsTheme::WithAlpha(SettingsTheme::Yellow, 0.9)));
    FontIcon* copy = ClipboardUI::Icon(Glyphs::Copy, 9, Visuals::White(0.72));
    copy->VAlign(VerticalAlignment::Center);
    stack.Insert(*copy);
    TextBlock* count =
        ClipboardUI::Label(QString::number(item_->CopyCount), 10, Visuals::White(0.94), false, 1);
    count->VAlign(VerticalAlignment::Center);
    stack.Insert(*count);
    return footer;
}

// Starts both collapsed and transparent; ShowCopied() has to undo the two.
Element* ClipboardCardView::CopiedFeedback()
{
    auto* pill = new Border();
    pill->Centered();
    pill->Padding({13, 8, 13, 8})
        .CornerRadius(17)
        .Background(QColor(0, 0, 0, 219))
        .Outline(Visuals::White(0.17), 1);
    auto& row = pill->Set<StackPanel>(Orientation::Horizontal).Spacing(6);
    FontIcon* check = ClipboardUI::Icon(Glyphs::CheckMark, 12, Visuals::White(1));
    check->VAlign(VerticalAlignment::Center);
    row.Insert(*check);
    row.Insert(*ClipboardUI::Label(Strings::Get("ClipboardContentCopied"), 12, Visuals::White(1), true, 1));
    pill->Opacity(0).Collapsed(true).HitTestVisible(false);
    return pill;
}

// Copies the entry back and confirms it on whichever card shows it by then.
void ClipboardCardView::Copy()
{
    // The marker is set before the copy starts, because a card rebuilt during the copy looks at it
    // in its constructor. The earlier value is kept so that a failed copy can put it back.
    const CopiedMarker before = Copied();
    Copied() = {item_->Id, Now()};
    // The copy rebuilds the panel, which may delete this card: keep what is needed.
    QPointer<ClipboardCardView> self(this);
    ClipboardPanelHost host = host_;
    ClipboardService::Instance().Copy(item_, [self, host, before](bool copied) {
        if (!copied) {
            Copied() = before;
            return;
        }
        host.OnCopy();
        // Tested after the host's callback and not before, as that callback may itself remove the
        // card.
        if (self)
            self->ShowCopied(CopiedWindow);
    });
}

// Calling it again while the pill is showing starts the time afresh. The duration includes the
// fade-in.
void ClipboardCardView::ShowCopied(std::chrono::milliseconds duration)
{
    copied_->SetCollapsed(false);
    Visuals::FadeTo(*copied_, 1, 0.14);
    // The earlier timer is dropped, or it would end the new confirmation too soon. The guarded
    // pointer turns null once that timer is gone.
    if (feedback_)
        feedback_->deleteLater();
    feedback_ = new QTimer(this);
    feedback_->setSingleShot(true);
    feedback_->setInterval(duration);
    // The pill ends transparent but not collapsed. It takes no hits, so it does not get in the way
    // of taps.
    QObject::connect(feedback_, &QTimer::timeout, this, [this] { Visuals::FadeTo(*copied_, 0, 0.18); });
    feedback_->start();
}

// Takes the entry out of the widget's pins first, so the settings no longer name it when it leaves
// the history. The id is copied so that the update does not depend on the card.
void ClipboardCardView::Delete()
{
    ClipboardService& service = ClipboardService::Instance();
    const Guid id = item_->Id;
    service.UpdateWidgetSettings([id](ClipboardWidgetSettings settings) { return settings.Unpinning(id); });
    service.History().Delete(*item_);
}

// Actions that need the card go through the guarded pointer and do nothing once it is gone. The
// others hold the item itself and work even after the card has been replaced.
std::unique_ptr<MenuFlyout> ClipboardCardView::Menu()
{
    auto menu = std::make_unique<MenuFlyout>();
    const ClipboardContentType type = item_->ContentType;
    QPointer<ClipboardCardView> self(this);
    ClipboardItemPtr item = item_;
    ClipboardService& service = ClipboardService::Instance();
    menu->Add(Strings::Get("ClipboardCopy"),
              [self] {
                  if (self)
                      self->Copy();
              })
        .Glyph(Glyphs::Copy);
    if (type == ClipboardContentType::Link || type == ClipboardContentType::Image ||
        type == ClipboardContentType::File)
        menu->Add(Strings::Get("ClipboardOpenItem"), [&service, item] { service.Open(*item); })
            .Glyph(Glyphs::OpenInNewWindow);
    menu->AddSeparator();
    if (type == ClipboardContentType::Text || type == ClipboardContentType::Link ||
        type == ClipboardContentType::Color)
        menu->Add(Strings::Get("ClipboardEdit"),
                  [self, item] {
                      // Whether the editor offers the content or only the title is decided when
                      // the command is chosen, from the item's text at that moment.
                      if (self)
                          self->ShowEditor(ClipboardText::EditsContent(item->ContentType, item->TextContent));
                  })
            .Glyph(Glyphs::Edit);
    menu->Add(Strings::Get("ClipboardRename"),
              [self] {
                  if (self)
                      self->ShowEditor(false);
              })
        .Glyph(Glyphs::Rename);
    MenuFlyout& categories = menu->AddSubMenu(Strings::Get("ClipboardPinToCategory"));
    // Adding a submenu returns the submenu and not the entry that opens it, so that entry is
    // fetched as the last one added.
    menu->ItemAt(menu->Count() - 1).Glyph(Glyphs::Pin);
    // Sets the category on the item directly, then prunes, then saves. Pruning must see the new
    // category, and saving must come after it to write the result.
    const auto file = [&service, item](std::optional<Guid> category) {
        item->CategoryID = category;
        service.History().PruneCore();
        service.History().Save();
    };
    const bool known =
        std::ranges::any_of(categories_, [&](const auto& c) { return item_->CategoryID == c.Id; });
    // Checked only if the entry holds no category id. An id that matches no listed category leaves
    // all the choices unchecked.
    categories.Add(Strings::Get("ClipboardNoCategory"), [file] { file(std::nullopt); })
        .Checked(!item_->CategoryID);
    for (const ClipboardCategory& category : categories_)
        categories.Add(category.Name, [file, id = category.Id] { file(id); })
            .Checked(known && item_->CategoryID == category.Id);
    menu->Add(Strings::Get(item_->IsFavorite ? "ClipboardRemoveFavorite" : "ClipboardFavorite"),
              [&service, item] { service.History().ToggleFavorite(*item); })
        .Glyph(item_->IsFavorite ? Glyphs::FavoriteStarFill : Glyphs::FavoriteStar);
    menu->Add(Strings::Get(item_->IsBlurred ? "ClipboardShowContent" : "ClipboardBlurContent"),
              [&service, item] { service.History().ToggleBlur(*item); })
        .Glyph(item_->IsBlurred ? Glyphs::RedEye : Glyphs::Hide);
    menu->AddSeparator();
    if (type == ClipboardContentType::Image || type == ClipboardContentType::File)
        menu->Add(Strings::Get("ClipboardShowInExplorer"), [&service, item] { service.Reveal(*item); })
            .Glyph(Glyphs::Folder);
    menu->Add(Strings::Get("ClipboardSaveToDownloads"), [&service, item] { service.SaveToDownloads(*item); })
        .Glyph(Glyphs::Download);
    menu->AddSeparator();
    menu->Add(Strings::Get("ClipboardDelete"),
              [self] {
                  if (self)
                      self->Delete();
              })
        .Glyph(Glyphs::Delete);
    return menu;
}

// With editContent false this is a rename box holding just the title. A host that supplies no way
// to show a flyout gets no editor.
void ClipboardCardView::ShowEditor(bool editContent)
{
    if (!host_.ShowFlyout)
        return;
    // The panel replaces every card whenever the history changes, which the editor itself may cause (a copy
    // inside it is recorded): the editor belongs to the window, not to this card.
    auto* flyout = new Flyout(WindowOf(*this));
    flyout->SetPlacement(PopupPlacement::Above);
    auto& content = flyout->SetContent<StackPanel>().Spacing(8);
    auto& title = content.Add<TextBox>()
                      .Text(item_->Title)
                      .Placeholder(Strings::Get("ClipboardTitle"))
                      .Size(12)
                      .AccessibleName(Strings::Get("ClipboardTitle"));
    title.SetWidth(330);
    // Stays null for a rename, which is how the save button later tells the two uses apart.
    TextBox* body = nullptr;
    const bool color = item_->ContentType == ClipboardContentType::Color;
    if (editContent) {
        body = color ? &content.Add<TextBox>() : &content.Add<TextBox>(TextBoxLines::Multiple);
        body->Text(color ? item_->ColorHex.value_or(QString()) : item_->TextContent.value_or(QString()))
            .Size(12)
            .Family(QStringLiteral("Cascadia Mono, Consolas"))
            .AccessibleName(Strings::Get("ClipboardContent"));
        body->SetWidth(330);
        if (color) {
            auto& swatches = content.Add<StackPanel>(Orientation::Horizontal).Spacing(8);
            for (const QString& swatch : ClipboardUI::Swatches) {
                swatches.Add<Border>()
                    .Size(16, 16)
                    .CornerRadius(8)
                    .Background(ClipboardUI::FromHex(swatch))
                    .Outline(Visuals::White(0.3), 1)
                    .OnTap([body, swatch](TapArgs& args) {
                        // Only fills the text box; the colour reaches the history when the changes
                        // are saved.
                        args.Handled = true;
                        body->SetText(swatch);
                    });
            }
        } else {
            body->SetHeight(170);
            body->SetMaxHeight(170);
        }
    }
    auto& buttons = content.Add<StackPanel>(Orientation::Horizontal).Spacing(8);
    buttons.HAlign(HorizontalAlignment::Right);
    // The buttons may outlast the flyout's deletion, so they test this before hiding it.
    QPointer<Flyout> guard(flyout);
    buttons.Insert(
        *SettingsUI::Button(Strings::Get("ClipboardCancel"), SettingsUI::ButtonKind::Secondary, [guard] {
            if (guard)
                guard->Hide();
        }));
    ClipboardItemPtr item = item_;
    buttons.Insert(*SettingsUI::Button(Strings::Get("ClipboardSaveChanges"), SettingsUI::ButtonKind::Primary,
                                       [guard, item, &title, body, color] {
                                           // The texts are read before hiding, because closing
                                           // schedules the flyout and its boxes for deletion. The
                                           // history is changed last, since that rebuilds the
                                           // cards; the captured item does not depend on them.
                                           ClipboardHistory& history = ClipboardService::Instance().History();
                                           const QString titleText = title.Text();
                                           const std::optional<QString> bodyText =
                                               body ? std::optional(body->Text()) : std::nullopt;
                                           if (guard)
                                               guard->Hide();
                                           // A body the user has emptied is still a value, so it
                                           // is saved as an edit and not as a rename.
                                           if (!bodyText)
                                               history.Rename(*item, titleText);
                                           else if (color)
                                               history.UpdateColor(*item, titleText, *bodyText);
                                           else
                                               history.UpdateText(*item, titleText, *bodyText);
                                       }));
    flyout->Opened.Add([&title] {
        title.Focus();
        title.SelectAll();
    });
    // Nothing else deletes the flyout here, so it removes itself however it was closed. Deletion
    // is deferred because the flyout is still running its own event.
    flyout->Closed.Add([flyout] { flyout->deleteLater(); });
    host_.ShowFlyout(*flyout, *this);
}

} // namespace VorleQuib
