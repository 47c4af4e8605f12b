/*
 * Shows the changelog as a list of releases beside the details of the selected one. The releases
 * are fetched once, on construction, and Select changes selected_ and calls Render, which rebuilds
 * both sides from that state. The row and detail builders share a few helpers for text, colour and
 * dates. Dates are written in the locale's own long order, shortened by editing its format
 * pattern.
 */
#include "VorleQuib.App/Features/Onboarding/WhatsNewWindow.h"

#include "VorleQuib.App/Features/Onboarding/OnboardingStages.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Format.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QLocale>
#include <QShortcut>

#include <algorithm>

namespace VorleQuib {

namespace {

using Visuals::White;
using H = HorizontalAlignment;
using V = VerticalAlignment;

/// The icon shows 64 wide: twice that stays sharp at a scale of 2.
constexpr int IconPixelWidth = 128;

// The wording comes from the translated template, so the subtitle, the rows and their accessible
// names read alike.
QString VersionText(const QString& version)
{
    return Format(Strings::Get("WhatsNewVersion"), version);
}

} // namespace

WhatsNewWindow::WhatsNewWindow(const QString& runningVersion)
    : PanelWindow(Strings::Get("WhatsNew"), 0xE735, 860, 600), releases_(Changelog::Visible(runningVersion))
{
    SetSubtitle(VersionText(runningVersion));

    auto& grid = Body().Add<Grid>().Columns({220, Star}).ColumnSpacing(12).Margin(Thickness(14));
    auto& listViewer = *new ScrollViewer;
    // With no sideways scrolling the texts have to fit the column, so they wrap or are trimmed.
    listViewer.HorizontalScrolling(false);
    list_ = new StackPanel;
    list_->Spacing(2);
    listViewer.SetContent(list_);
    grid.Insert(*Card(&listViewer, 8));

    detail_ = new ScrollViewer;
    detail_->HorizontalScrolling(false);
    grid.Insert(*Card(detail_, 0)).Column(1);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Queued so that the window closes after the shortcut's handler has returned.
    connect(escape, &QShortcut::activated, this,
            [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); });
    Render();
}

// Selecting the current release again does nothing, which keeps the reader's scroll position.
void WhatsNewWindow::Select(std::size_t index)
{
    if (index >= releases_.size() || index == selected_)
        return;
    selected_ = index;
    Render();
}

// The rows are rebuilt as well as the detail, because both the look of a row and whether it can be
// tapped depend on the selection.
void WhatsNewWindow::Render()
{
    list_->Clear();
    for (std::size_t index = 0; index < releases_.size(); ++index)
        list_->Insert(*Row(index));
    detail_->SetContent(Detail(Selected()));
    // Back to the top, or a new release would open at the scroll offset of the one before.
    detail_->ChangeView(0);
}

Element* WhatsNewWindow::Row(std::size_t index)
{
    const ChangelogRelease& release = releases_[index];
    const bool selected = index == selected_;

    auto* stack = new StackPanel;
    stack->Spacing(3);
    auto& header = stack->Add<Grid>().Columns({Star, Auto}).ColumnSpacing(6);
    header.Insert(*Text(VersionText(release.Version), 13, QFont::DemiBold, 1, false));
    // The badge goes to the first entry without comparing versions, so it relies on releases_
    // being ordered newest first.
    if (index == 0) {
        auto& badge = header.Add<Border>()
                          .Height(16)
                          .Padding({6, 0, 6, 0})
                          .CornerRadius(8)
                          .Background(SettingsTheme::WithAlpha(Tint(ChangelogTint::Green), 0.14))
                          .VAlign(V::Center)
                          .Column(1);
        badge.SetChild(Text(Strings::Get("WhatsNewLatest"), 9.5, QFont::Bold, 1, false));
        // Text makes white text, so the badge is recoloured afterwards. The cast holds because the
        // child set just above is a TextBlock.
        static_cast<TextBlock*>(badge.Child())->Foreground(Tint(ChangelogTint::Green)).VAlign(V::Center);
    }
    stack->Insert(*Text(Strings::Get(release.SummaryKey), 11, QFont::Normal, selected ? 0.7 : 0.55, true))
        .MaxLines(3)
        .Trimmed();
    // A release without a valid date simply has no date line.
    if (const auto date = DateText(release.Released))
        stack->Insert(*Text(*date, 10.5, QFont::Normal, selected ? 0.5 : 0.38, false));

    auto* entry = new Border;
    entry->Padding(Thickness(10))
        .CornerRadius(12)
        .Background(selected ? Brush(SettingsTheme::WithAlpha(Tint(ChangelogTint::Blue), 0.35))
                             : Visuals::Clear)
        .AccessibleName(VersionText(release.Version))
        .Role(AccessibleRole::ListItem);
    entry->SetChild(stack);
    // The selected row gets no handlers: the hover handler would replace its blue background, and
    // leave it clear once the pointer moved away.
    if (!selected) {
        Visuals::OnHover(
            *entry, [entry](bool hovered) { entry->SetBackground(hovered ? White(0.05) : Visuals::Clear); });
        entry->OnTap([this, index] { Select(index); });
    }
    return entry;
}

// The same optional date as in the row, here beside the version, then one block of tiles for each
// section.
Element* WhatsNewWindow::Detail(const ChangelogRelease& release)
{
    auto* detail = new StackPanel;
    detail->Spacing(24).Margin(Thickness(22));

    auto& top = detail->Add<Grid>().Columns({Auto, Star}).ColumnSpacing(16);
    top.Add<Image>().Size(64, 64).SetSource(AppPaths::Asset("AppIcon.png"), IconPixelWidth);
    auto& titles = top.Add<StackPanel>().Spacing(4).VAlign(V::Center).Column(1);
    auto& line = titles.Add<StackPanel>(Horizontal).Spacing(10);
    line.Insert(*Text("VorleQuib Pro " + release.Version, 22, QFont::Bold, 1, false))
        .Family(Fonts::DisplayFamily);
    if (const auto date = DateText(release.Released))
        line.Insert(*Text(*date, 13, QFont::Medium, 0.5, false)).VAlign(V::Bottom).Margin({0, 0, 0, 3});
    titles.Insert(*Text(Strings::Get(release.SummaryKey), 13, QFont::Normal, 0.65, true));

    for (const ChangelogSection& section : release.Sections) {
        auto& block = detail->Add<StackPanel>().Spacing(10);
        // Upper case by the rules of the default locale, since some languages, such as Turkish,
        // have their own capitals.
        block.Insert(*Text(QLocale().toUpper(Strings::Get(section.TitleKey)), 11, QFont::Bold, 0.45, false))
            .LetterSpacing(45);
        auto& tiles = block.Add<Grid>().Columns({Star, Star}).ColumnSpacing(8).RowSpacing(8);
        std::vector<GridLength> rows;
        // Tiles fill two columns from left to right, and each even index opens a row. Five
        // features give three rows, with the last tile alone at row 2, column 0.
        for (std::size_t i = 0; i < section.Features.size(); ++i) {
            if (i % 2 == 0)
                rows.push_back(Auto);
            tiles.Insert(*Feature(section.Features[i])).SetGridCell(int(i / 2), int(i % 2));
        }
        // Set after the loop, when the number of rows is known.
        tiles.Rows(std::move(rows));
    }
    return detail;
}

// One tint colours the whole icon tile, fading from 95 % opacity at the top to 60 % at the bottom.
Element* WhatsNewWindow::Feature(const ChangelogFeature& feature)
{
    const QColor tint = Tint(feature.Tint);
    auto* tile = new Border;
    tile->Padding(Thickness(10)).CornerRadius(12).Background(White(0.04));
    auto& grid = tile->Set<Grid>().Columns({Auto, Star}).ColumnSpacing(10);
    auto& icon = grid.Add<Border>()
                     .Size(28, 28)
                     .CornerRadius(8)
                     .VAlign(V::Top)
                     .Background(LinearGradient{
                         {0, 0},
                         {0, 1},
                         {{0, SettingsTheme::WithAlpha(tint, 0.95)}, {1, SettingsTheme::WithAlpha(tint, 0.6)}}})
                     .BorderBrush(White(0.18))
                     .BorderThickness(0.5);
    icon.SetChild(OnboardingStages::Icon(char32_t(feature.Glyph), 13, White(1)));
    auto& texts = grid.Add<StackPanel>().Spacing(2).Column(1);
    texts.Insert(*Text(Strings::Get(feature.TitleKey), 13, QFont::DemiBold, 1, true));
    texts.Insert(*Text(Strings::Get(feature.DescriptionKey), 11.5, QFont::Normal, 0.6, true)).LineHeight(16);
    return tile;
}

// Sets the shared defaults; callers adjust the returned block, as the release title does with its
// font family. Text that does not wrap is trimmed to its room.
TextBlock* WhatsNewWindow::Text(const QString& text, double size, QFont::Weight weight, double opacity,
                                bool wraps)
{
    auto* block = new TextBlock(text);
    block->Family(Fonts::TextFamily).Size(size).Weight(weight).Foreground(White(opacity));
    if (wraps)
        block->Wrap();
    else
        block->Trimmed();
    return block;
}

QColor WhatsNewWindow::Tint(ChangelogTint tint)
{
    switch (tint) {
    case ChangelogTint::Blue: return {0x0A, 0x84, 0xFF};
    case ChangelogTint::Indigo: return {0x5E, 0x5C, 0xE6};
    case ChangelogTint::Purple: return {0xBF, 0x5A, 0xF2};
    case ChangelogTint::Pink: return {0xFF, 0x37, 0x5F};
    case ChangelogTint::Red: return {0xFF, 0x45, 0x3A};
    case ChangelogTint::Orange: return {0xFF, 0x9F, 0x0A};
    case ChangelogTint::Yellow: return {0xFF, 0xD6, 0x0A};
    case ChangelogTint::Green: return {0x30, 0xD1, 0x58};
    case ChangelogTint::Mint: return {0x66, 0xD4, 0xCF};
    case ChangelogTint::Teal: return {0x40, 0xC8, 0xE0};
    case ChangelogTint::Cyan: return {0x64, 0xD2, 0xFF};
    // Gray shares the final return with values outside the enum. Without a default label,
    // compilers can warn when a new tint is not handled.
    case ChangelogTint::Gray: break;
    }
    return {0x8E, 0x8E, 0x93};
}

// Turns a long date pattern into a shorter one in the same order: "dddd, MMMM d, yyyy" becomes
// "MMM d, yyyy". Returns nothing if day, month or year is absent from the result.
std::optional<QString> WhatsNewWindow::AbbreviatedPattern(const QString& longPattern)
{
    // The pattern in pieces: runs of one field letter, quoted texts, and the plain texts between them.
    struct Piece {
        QString Text;
        bool Field = false;
    };
    // Restricted to ASCII, so a character such as 年 counts as plain text although it is a letter.
    const auto fieldLetter = [](QChar c) { return c.unicode() < 128 && c.isLetter(); };
    std::vector<Piece> pieces;
    for (qsizetype at = 0; at < longPattern.size();) {
        const QChar c = longPattern[at];
        qsizetype end = at + 1;
        if (c == u'\'') {
            // Quoted text is kept as it stands; a doubled quote makes two pieces that join again.
            while (end < longPattern.size() && longPattern[end] != u'\'')
                ++end;
            // Takes in the closing quote. If there is none, end is already the size, and the
            // minimum keeps it from going past.
            end = std::min(end + 1, longPattern.size());
        } else {
            // A field ends where the letter changes, so "dMMMM" gives two pieces. Plain text runs
            // up to the next field letter or quote.
            while (end < longPattern.size() && longPattern[end] != u'\'' &&
                   (fieldLetter(c) ? longPattern[end] == c : !fieldLetter(longPattern[end])))
                ++end;
        }
        pieces.push_back({longPattern.mid(at, end - at), fieldLetter(c)});
        at = end;
    }

    // Blanks and punctuation qualify; words such as a quoted 'de' do not, and therefore survive
    // the removal of the weekday.
    const auto isSeparator = [](const Piece& piece) {
        return !piece.Field && std::ranges::none_of(piece.Text, [](QChar c) { return c.isLetterOrNumber(); });
    };
    // Three or more d's name the weekday, while one or two give the day of the month.
    const auto isWeekday = [](const Piece& piece) { return piece.Field && piece.Text.startsWith(u"ddd"); };
    // The weekday goes, with the blanks and punctuation that tied it to the rest.
    while (true) {
        const auto weekday = std::ranges::find_if(pieces, isWeekday);
        if (weekday == pieces.end())
            break;
        // The separator after the weekday goes first: "dddd, " at the start vanishes whole.
        // Failing that, the one before it goes, as for a weekday at the end. In "yyyy年M月d日dddd"
        // the neighbour is a letter, so the weekday goes alone.
        auto first = weekday;
        auto last = weekday + 1;
        if (last != pieces.end() && isSeparator(*last))
            ++last;
        else if (first != pieces.begin() && isSeparator(*(first - 1)))
            --first;
        // Erasing invalidates the iterators, so the next pass searches from the beginning.
        pieces.erase(first, last);
    }

    QString pattern;
    bool day = false, month = false, year = false;
    for (Piece& piece : pieces) {
        // Any d left by now is a day of the month, because the weekdays were removed above.
        if (piece.Field && piece.Text.startsWith(u'd'))
            day = true;
        if (piece.Field && piece.Text.startsWith(u'M')) {
            month = true;
            // Month names shrink to their short form; a numeric M or MM stays a number.
            if (piece.Text.size() >= 3)
                piece.Text = QStringLiteral("MMM");
        }
        if (piece.Field && piece.Text.startsWith(u'y')) {
            year = true;
            // Two-digit years are widened to four.
            piece.Text = QStringLiteral("yyyy");
        }
        pattern += piece.Text;
    }
    if (!day || !month || !year)
        return std::nullopt;
    // Removing the weekday may leave a blank at either end.
    return pattern.trimmed();
}

std::optional<QString> WhatsNewWindow::DateText(const std::optional<QDate>& date)
{
    if (!date || !date->isValid())
        return std::nullopt;
    const QLocale locale;
    // The long form without its weekday and with the month abbreviated: "Nov 17, 2026" in English.
    if (const auto pattern = AbbreviatedPattern(locale.dateFormat(QLocale::LongFormat)))
        return locale.toString(*date, *pattern);
    // Reached when the long pattern lacks a part; the locale's short format is then used
    // unchanged.
    return locale.toString(*date, QLocale::ShortFormat);
}

} // namespace VorleQuib
