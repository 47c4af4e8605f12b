#pragma once

#include "VorleQuib.App/Features/Productivity/PanelWindow.h"
#include "VorleQuib.Core/Onboarding/Changelog.h"

#include <QDate>

#include <optional>

namespace VorleQuib {

class ScrollViewer;
class StackPanel;
class TextBlock;

/// The built-in release notes: the releases up to the running version on the left, the selected one's
/// sections of feature tiles on the right. Escape closes it. UI thread only.
class WhatsNewWindow : public PanelWindow {
    Q_OBJECT
public:
    explicit WhatsNewWindow(const QString& runningVersion);

    const std::vector<ChangelogRelease>& Releases() const { return releases_; }
    const ChangelogRelease& Selected() const { return releases_[selected_]; }
    void Select(std::size_t index);
    StackPanel& ReleaseList() const { return *list_; }
    ScrollViewer& DetailViewer() const { return *detail_; }

    static QColor Tint(ChangelogTint tint);
    /// The date as day, abbreviated month and year in the order of the user's locale.
    static std::optional<QString> DateText(const std::optional<QDate>& date);
    /// The locale's long date pattern without the weekday, with the month abbreviated and the year in full;
    /// nothing when it lacks a day, a month or a year.
    static std::optional<QString> AbbreviatedPattern(const QString& longPattern);

private:
    void Render();
    Element* Row(std::size_t index);
    Element* Detail(const ChangelogRelease& release);
    Element* Feature(const ChangelogFeature& feature);
    static TextBlock* Text(const QString& text, double size, QFont::Weight weight, double opacity, bool wraps);

    std::vector<ChangelogRelease> releases_;
    std::size_t selected_ = 0;
    StackPanel* list_;
    ScrollViewer* detail_;
};

} // namespace VorleQuib
