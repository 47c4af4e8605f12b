#include "VorleQuib.App/Settings/Window/SettingsWindow.h"

#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsSections.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.App/Settings/Window/SettingsPanes.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Overlay/WindowPlacement.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QGuiApplication>
#include <QScreen>

namespace VorleQuib {
namespace {

constexpr QSize WantedSize{1180, 800};
constexpr double PageMaxWidth = 984;
constexpr double PageMinPadding = 28;

/// An empty element that takes the keyboard when the window opens, so that the search box does not.
class FocusSink : public ElementOf<FocusSink> {
public:
    FocusSink()
    {
        Size(0, 0);
        SetFocusable(true);
    }
};

} // namespace

Element* SettingsTile(SettingsSection section, double size, double radius, double glyphSize)
{
    const QColor tint = SettingsSections::Tint(section);
    auto* tile = new Grid;
    tile->Size(size, size)
        .Background(LinearGradient{
            .Start = {0, 0},
            .End = {1, 1},
            .Stops = {{0, SettingsTheme::WithAlpha(tint, 0.95)}, {1, SettingsTheme::WithAlpha(tint, 0.7)}}});
    auto& glyph = tile->Add<FontIcon>().Family(SettingsTheme::IconFont).Size(glyphSize).Foreground(Qt::white);
    glyph.SetGlyph(SettingsSections::Glyph(section));
    glyph.Centered();
    Visuals::ClipContinuous(*tile, radius);
    return tile;
}

SettingsWindow::SettingsWindow(SettingsContext context, SettingsSection section) : context_(std::move(context))
{
    // A pane that leads to another section (a button "set up shortcuts") goes there in this window; the
    // command that opens the window leaves an open one as it is.
    context_.ShowSection = [this](SettingsSection target) { Show(target, true); };
    setAttribute(Qt::WA_DeleteOnClose);
    BuildChrome();
    ListSections();
    Show(section, false);
}

QRect SettingsWindow::Placement(const QRect& workArea)
{
    return WindowPlacement::Centered(workArea, WantedSize);
}

void SettingsWindow::BuildChrome()
{
    SetTitle(Strings::Get("SettingsTitle"));
    SetIcon(QIcon(AppPaths::Asset("VorleQuib.ico")));
    SetBackground(SettingsTheme::Window);
    SetCaptionColors({.Foreground = QColor(255, 255, 255, 220),
                      .InactiveForeground = QColor(255, 255, 255, 120),
                      .HoverBackground = QColor(255, 255, 255, 24),
                      .HoverForeground = Qt::white,
                      .PressedBackground = QColor(255, 255, 255, 36)});

    auto& root = SetClient<Grid>().Columns({Auto, Star}).Background(SettingsTheme::Window);
    BuildSidebar(root);
    auto& right = root.Add<Grid>().Column(1).Rows({Auto, Star});
    BuildTitleBar(right);
    pageScroller_ = &right.Add<ScrollViewer>().VerticalScrolling(true).HorizontalScrolling(false).Row(1);
    pageScroller_->OnSizeChanged([this] { FitPage(); });

    auto& sink = root.Add<FocusSink>();
    sink.OnLoaded([&sink] { sink.Focus(); });

    // Only the primary display counts, wherever the pointer is.
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        setScreen(primary);
        setGeometry(Placement(primary->availableGeometry()));
    }
}

Element* SettingsWindow::BuildSidebar(Grid& root)
{
    auto& frame = root.Add<Border>()
                      .Width(230)
                      .Margin({8, 8, 0, 8})
                      .CornerRadius(12)
                      .Background(SettingsTheme::Sidebar)
                      .Outline(SettingsTheme::White(0.06), 1);
    auto& sidebar = frame.Set<Grid>().Rows({Auto, Star});

    auto& searchArea = sidebar.Add<Grid>().Margin({10, 12, 10, 10});
    search_ = &searchArea.Add<TextBox>()
                   .Placeholder(Strings::Get("SearchSettings"))
                   .Family(SettingsTheme::TextFont)
                   .Size(13)
                   .Height(30)
                   .MinHeight(30)
                   .Padding({30, 5, 8, 4})
                   .Background(SettingsTheme::White(0.06))
                   .CornerRadius(8)
                   .AccessibleName(Strings::Get("SearchSettings"));
    search_->OnTextChanged([this] {
        query_ = search_->Text().trimmed();
        ListSections();
    });
    searchArea.Add<FontIcon>(Glyphs::Search, 12)
        .Family(SettingsTheme::IconFont)
        .Foreground(SettingsTheme::White(0.55))
        .Align(HorizontalAlignment::Left, VerticalAlignment::Center)
        .Margin({10, 0, 0, 0})
        .HitTestVisible(false);

    auto& scroller = sidebar.Add<ScrollViewer>().Row(1);
    sectionList_ = new StackPanel;
    sectionList_->Margin({8, 0, 8, 10});
    scroller.SetContent(sectionList_);
    return &frame;
}

void SettingsWindow::BuildTitleBar(Grid& right)
{
    auto& bar = right.Add<Grid>().Columns({Auto, Star}).Height(52).Margin({12, 0, 140, 0});
    auto& capsule = bar.Add<Border>()
                        .CornerRadius(15)
                        .Outline(SettingsTheme::White(0.08), 1)
                        .Height(30)
                        .VAlign(VerticalAlignment::Center);
    auto& buttons = capsule.Set<StackPanel>(Horizontal);
    backButton_ = NavButton(Glyphs::ChevronLeft, Strings::Get("SettingsBack"), [this] { Back(); });
    forwardButton_ = NavButton(Glyphs::ChevronRight, Strings::Get("SettingsForward"), [this] { Forward(); });
    buttons.Insert(*backButton_);
    buttons.Insert(*forwardButton_);

    // The title area is what the user drags the window by.
    auto& titleArea = bar.Add<Grid>().Column(1).Background(Brush::Transparent());
    pageTitle_ = SettingsUI::Text({}, 15, QFont::DemiBold);
    pageTitle_->Margin({14, 0, 0, 0});
    titleArea.Insert(*pageTitle_);
    ExtendIntoTitleBar(titleArea);
}

Border* SettingsWindow::NavButton(char16_t glyph, const QString& name, std::function<void()> action)
{
    auto* button = new Border;
    button->Size(34, 28)
        .CornerRadius(14)
        .Background(Brush::Transparent())
        .AccessibleName(name)
        .Role(AccessibleRole::Button);
    button->Set<FontIcon>(glyph, 12)
        .Family(SettingsTheme::IconFont)
        .Foreground(SettingsTheme::White(0.85))
        .Centered();
    button->OnPointerEntered([button](PointerArgs&) { button->SetBackground(SettingsTheme::White(0.07)); });
    button->OnPointerExited([button](PointerArgs&) { button->SetBackground(Brush::Transparent()); });
    // A double click on a button is two steps, never a maximise of the window.
    button->OnDoubleTap([action](TapArgs& args) {
        args.Handled = true;
        action();
    });
    button->OnTap(std::move(action));
    return button;
}

bool SettingsWindow::Matches(SettingsSection section) const
{
    if (!SettingsSections::Available(section))
        return false;
    if (query_.isEmpty())
        return true;
    return Strings::Get(SettingsSections::Key(section)).contains(query_, Qt::CaseInsensitive) ||
           SettingsSections::Summary(section).contains(query_, Qt::CaseInsensitive);
}

void SettingsWindow::ListSections()
{
    sectionList_->Clear();
    rows_.clear();
    for (const SettingsSectionGroup& group : SettingsSections::Groups()) {
        std::vector<SettingsSection> kept;
        for (const SettingsSection section : group.Sections) {
            if (Matches(section))
                kept.push_back(section);
        }
        if (kept.empty())
            continue;
        if (group.Name) {
            const QString headingKey = QStringLiteral("Group") + *group.Name;
            sectionList_->Insert(
                SettingsUI::Text(Strings::Get(headingKey), 11, QFont::DemiBold, SettingsTheme::White(0.42))
                    ->Margin({8, 14, 0, 4}));
        } else if (sectionList_->Count() > 0) {
            sectionList_->Add<Border>().Height(10);
        }
        for (const SettingsSection section : kept)
            SidebarRow(section);
    }
    if (rows_.empty()) {
        TextBlock* none = SettingsUI::Text(Strings::Format("NoResultsFor", query_), 12, QFont::Normal,
                                           SettingsTheme::White(0.55));
        none->SetTrimming(TextTrimming::None);
        none->Wrap().Margin({8, 8, 0, 0});
        sectionList_->Insert(*none);
    }
}

Border& SettingsWindow::SidebarRow(SettingsSection section)
{
    const QString title = Strings::Get(SettingsSections::Key(section));
    auto& row = sectionList_->Add<Border>()
                    .Height(32)
                    .CornerRadius(7)
                    .Padding({8, 0, 8, 0})
                    .Margin({0, 1, 0, 1})
                    .AccessibleName(title)
                    .Role(AccessibleRole::ListItem);
    auto& content = row.Set<StackPanel>(Horizontal).Spacing(9).VAlign(VerticalAlignment::Center);
    content.Insert(*SettingsTile(section, 20, 5, 11));
    content.Insert(*SettingsUI::Text(title, 13.5));
    rows_[section] = &row;
    Highlight(row, section == current_, false);

    Border* self = &row;
    row.OnPointerEntered([this, self, section](PointerArgs&) { Highlight(*self, section == current_, true); });
    row.OnPointerExited([this, self, section](PointerArgs&) { Highlight(*self, section == current_, false); });
    row.OnTap([this, section] { Show(section, true); });
    return row;
}

void SettingsWindow::Highlight(Border& row, bool selected, bool hovered)
{
    if (selected)
        row.SetBackground(SettingsTheme::AccentDeep);
    else if (hovered)
        row.SetBackground(SettingsTheme::White(0.05));
    else
        row.SetBackground(Brush::Transparent());
}

void SettingsWindow::Show(SettingsSection section, bool record)
{
    if (!SettingsSections::Available(section))
        section = SettingsSection::General;
    if (record && section != current_) {
        back_.push_back(current_);
        forward_.clear();
    }
    current_ = section;
    pageTitle_->SetText(Strings::Get(SettingsSections::Key(section)));
    for (const auto& [listed, row] : rows_)
        Highlight(*row, listed == current_, false);

    page_ = new StackPanel;
    page_->Spacing(16);
    page_->Insert(*PaneHeader(section));
    for (Element* card : SettingsPanes::Build(section, context_))
        page_->Insert(*card);
    pageScroller_->SetContent(page_);
    FitPage();
    pageScroller_->ChangeView(0);

    backButton_->SetOpacity(back_.empty() ? 0.35 : 1.0);
    forwardButton_->SetOpacity(forward_.empty() ? 0.35 : 1.0);
}

void SettingsWindow::Back()
{
    Navigate(back_, forward_);
}

void SettingsWindow::Forward()
{
    Navigate(forward_, back_);
}

void SettingsWindow::Refresh()
{
    Show(current_, false);
}

void SettingsWindow::Navigate(std::vector<SettingsSection>& from, std::vector<SettingsSection>& to)
{
    if (from.empty())
        return;
    const SettingsSection section = from.back();
    from.pop_back();
    to.push_back(current_);
    Show(section, false);
}

double SettingsWindow::SidePadding(double width)
{
    if (width <= PageMaxWidth + 2 * PageMinPadding)
        return PageMinPadding;
    return std::max(PageMinPadding, (width - PageMaxWidth - 2 * PageMinPadding) * 0.5 + PageMinPadding);
}

void SettingsWindow::FitPage()
{
    if (!page_)
        return;
    const double side = SidePadding(pageScroller_->ActualWidth());
    page_->SetMargin({side, 12, side, 32});
}

StackPanel* SettingsWindow::PaneHeader(SettingsSection section)
{
    auto* header = new StackPanel;
    header->Spacing(8).Margin({0, 8, 0, 8}).HAlign(HorizontalAlignment::Center);
    Element* tile = SettingsTile(section, 56, 14, 26);
    tile->SetHorizontalAlignment(HorizontalAlignment::Center);
    header->Insert(*tile);
    TextBlock* title = SettingsUI::Text(Strings::Get(SettingsSections::Key(section)), 20, QFont::Bold);
    title->Family(SettingsTheme::DisplayFont).HAlign(HorizontalAlignment::Center);
    header->Insert(*title);
    header->Add<TextBlock>(SettingsSections::Summary(section))
        .Family(SettingsTheme::TextFont)
        .Size(12)
        .Foreground(SettingsTheme::White(0.55))
        .TextAlign(TextAlignment::Center)
        .Wrap()
        .MaxWidth(460)
        .HAlign(HorizontalAlignment::Center);
    return header;
}

std::vector<SettingsSection> SettingsWindow::ListedSections() const
{
    std::vector<SettingsSection> listed;
    for (Element* child : sectionList_->Children()) {
        for (const auto& [section, row] : rows_) {
            if (row == child)
                listed.push_back(section);
        }
    }
    return listed;
}

Border* SettingsWindow::SidebarRowOf(SettingsSection section) const
{
    const auto found = rows_.find(section);
    return found == rows_.end() ? nullptr : found->second;
}

} // namespace VorleQuib
