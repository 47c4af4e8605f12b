#pragma once

#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.App/Settings/SettingsSection.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/TopLevel/TitleBarWindow.h"

#include <map>
#include <vector>

namespace VorleQuib {

/// The program's settings window: a sidebar with a search box and the offered sections in their groups, and a
/// page with the current section's header and cards under a slim bar with back and forward buttons. Which
/// sections exist comes from SettingsSections, what a page holds from SettingsPanes; the window itself knows
/// no setting. Nothing of its state is kept: a new window starts with empty histories, an empty search and the
/// section it was made for. UI thread only.
class SettingsWindow : public TitleBarWindow {
    Q_OBJECT
public:
    /// Shows `section` (General when it is not offered) without a history entry, centred on the primary
    /// display's work area at 1180 × 800 or the whole work area where that is smaller.
    SettingsWindow(SettingsContext context, SettingsSection section);

    /// Makes the section current and builds its page anew (also when it is current already). `record`: a
    /// change of section goes onto the back history and clears the forward history.
    void Show(SettingsSection section, bool record);
    void Back();
    void Forward();
    /// Builds the current page again from the settings in force.
    void Refresh();

    /// Offered, and the search is empty or found in the title or summary, ignoring case.
    bool Matches(SettingsSection section) const;

    SettingsSection Current() const { return current_; }
    const std::vector<SettingsSection>& BackHistory() const { return back_; }
    const std::vector<SettingsSection>& ForwardHistory() const { return forward_; }
    /// The sections listed in the sidebar, in order.
    std::vector<SettingsSection> ListedSections() const;
    TextBox& SearchBox() const { return *search_; }
    StackPanel& SectionList() const { return *sectionList_; }
    Border* SidebarRowOf(SettingsSection section) const;
    ScrollViewer& PageScroller() const { return *pageScroller_; }
    StackPanel* Page() const { return page_; }
    TextBlock& PageTitle() const { return *pageTitle_; }
    Border& BackButton() const { return *backButton_; }
    Border& ForwardButton() const { return *forwardButton_; }

    /// The rectangle the window takes in `workArea`.
    static QRect Placement(const QRect& workArea);
    /// The page's side padding for a scroller of `width`: the content is at most 984 wide and centred.
    static double SidePadding(double width);

private:
    void BuildChrome();
    Element* BuildSidebar(Grid& root);
    void BuildTitleBar(Grid& right);
    void ListSections();
    void FitPage();
    void Navigate(std::vector<SettingsSection>& from, std::vector<SettingsSection>& to);
    Border& SidebarRow(SettingsSection section);

    static void Highlight(Border& row, bool selected, bool hovered);
    static Border* NavButton(char16_t glyph, const QString& name, std::function<void()> action);
    static StackPanel* PaneHeader(SettingsSection section);

    SettingsContext context_;
    StackPanel* sectionList_ = nullptr;
    TextBox* search_ = nullptr;
    TextBlock* pageTitle_ = nullptr;
    ScrollViewer* pageScroller_ = nullptr;
    StackPanel* page_ = nullptr;
    std::vector<SettingsSection> back_;
    std::vector<SettingsSection> forward_;
    std::map<SettingsSection, Border*> rows_;
    Border* backButton_ = nullptr;
    Border* forwardButton_ = nullptr;
    QString query_;
    SettingsSection current_ = SettingsSection::General;
};

/// The coloured glyph tile of a section, as the sidebar rows and page headers show it.
Element* SettingsTile(SettingsSection section, double size, double radius, double glyphSize);

} // namespace VorleQuib
