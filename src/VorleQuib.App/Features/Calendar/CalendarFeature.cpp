#include "VorleQuib.App/Features/Calendar/CalendarFeature.h"

#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.Core/Basics/LocaleFormats.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Overlay/VorleMode.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QDateTime>
#include <QLocale>

namespace VorleQuib {
namespace {

const QString EnabledKey = QStringLiteral("calendarWorkspaceEnabled");
const Size2 MonthSize{360, 300};
const QColor Accent{255, 69, 58};

TextBlock* Centred(const QString& text, double size, QFont::Weight weight, Brush brush)
{
    auto* block = ProductivityUI::Text(text, size, weight, std::move(brush));
    block->SetHorizontalAlignment(HorizontalAlignment::Center);
    block->SetTextAlignment(TextAlignment::Center);
    return block;
}

/// A day's number, in a red circle for today.
Element* DayCell(QDate day, bool today, bool dim, double size)
{
    auto* cell = new Border;
    cell->Size(size, size).CornerRadius(size / 2).Centered();
    if (today)
        cell->SetBackground(Accent);
    auto* number = Centred(QString::number(day.day()), size * 0.46, today ? QFont::Bold : QFont::Medium,
                           Visuals::White(today ? 1.0
                                          : dim ? 0.3
                                                : 0.85));
    number->SetVerticalAlignment(VerticalAlignment::Center);
    cell->SetChild(number);
    const QString name = QLocale().toString(day, QLocale::LongFormat);
    cell->AccessibleName(today ? Strings::Format("CalendarToday", name) : name);
    return cell;
}

QString WeekdayLetter(int dayOfWeek)
{
    return QLocale().standaloneDayName(dayOfWeek, QLocale::NarrowFormat);
}

} // namespace

CalendarDay& CalendarDay::Instance()
{
    static CalendarDay day;
    return day;
}

void CalendarDay::Refresh()
{
    const QDateTime now = now_();
    today_ = now.date();
    const QDateTime next(today_.addDays(1), QTime(0, 0));
    midnight_.setSingleShot(true);
    midnight_.setTimerType(Qt::PreciseTimer);
    midnight_.disconnect();
    QObject::connect(&midnight_, &QTimer::timeout, this, [this] { Refresh(); });
    // A second past midnight, so that the clock has surely turned.
    midnight_.start(int(std::clamp<qint64>(now.msecsTo(next) + 1000, 1000, 24LL * 3600 * 1000)));
    emit Changed();
}

void CalendarDay::CatchUp()
{
    if (now_().date() != today_)
        Refresh();
}

void CalendarDay::SetClock(std::function<QDateTime()> now)
{
    now_ = std::move(now);
}

void CalendarFeature::Register(FeatureHost& host)
{
    WidgetDefinition widget;
    widget.Create = [](const WidgetContext&) -> Element* { return new CalendarWidget; };
    widget.Width = [](const WidgetSizing&) { return 250.0; };
    host.Widgets[QuibWidgetId::Calendar] = std::move(widget);

    WorkspaceDefinition workspace;
    workspace.TitleKey = QStringLiteral("SectionCalendar");
    workspace.Glyph = QString(QChar(Glyphs::Calendar));
    workspace.IsEnabled = [](SettingsStore& settings) { return settings.GetValue(EnabledKey, true); };
    workspace.Size = [](const WorkspaceContext&) { return MonthSize; };
    // The month fills its workspace, which places views at its top left.
    workspace.Create = [](const WorkspaceContext&) -> Element* {
        auto* month = new CalendarMonthView;
        month->Size(MonthSize.Width, MonthSize.Height);
        return month;
    };
    workspace.SettingsKeys = {EnabledKey};
    host.Workspaces[VorleMode::Calendar] = std::move(workspace);

    host.Panes[SettingsSection::Calendar] = [](const SettingsContext& context) {
        SettingsStore& store = context.Store;
        return std::vector<Element*>{SettingsUI::Card(
            std::nullopt, std::nullopt,
            {SettingsUI::SwitchRow(Strings::Get("CalendarWorkspace"), Strings::Get("CalendarWorkspaceInfo"),
                                   store.GetValue(EnabledKey, true),
                                   [&store](bool on) { store.SetValue(EnabledKey, on); })})};
    };
    host.Commands[QStringLiteral("calendar.refresh")] = [] { CalendarDay::Instance().Refresh(); };
    host.Started.push_back([] { CalendarDay::Instance().Refresh(); });
}

CalendarView::CalendarView()
{
    WhileLoaded(CalendarDay::Instance(), &CalendarDay::Changed, [this] { OnDayChanged(); });
}

void CalendarView::Attach()
{
    // Loaded runs this before the subscription is made: draw here whatever the day turned to.
    CalendarDay::Instance().CatchUp();
    OnDayChanged();
}

void CalendarView::OnScreenChanged()
{
    if (IsOnScreen())
        CalendarDay::Instance().CatchUp();
}

CalendarWidget::CalendarWidget()
{
    Render();
}

void CalendarWidget::Render()
{
    Clear();
    const QLocale locale;
    const QDate today = CalendarDay::Instance().Today();
    auto& stack = Add<StackPanel>().Spacing(6);
    stack.Centered().Margin({8, 4, 8, 4});
    auto* weekday =
        ProductivityUI::Text(locale.standaloneDayName(today.dayOfWeek(), QLocale::LongFormat).toUpper(), 11,
                             QFont::DemiBold, QColor(Accent));
    stack.Insert(*weekday);
    auto* date =
        ProductivityUI::Text(LocaleFormats::DayMonth(locale, today), 24, QFont::DemiBold, Visuals::White(0.95));
    date->AccessibleName(locale.toString(today, QLocale::LongFormat));
    stack.Insert(*date);
    auto& week = stack.Add<Grid>().Columns({Star, Star, Star, Star, Star, Star, Star});
    week.Rows({Auto, Auto}).RowSpacing(2);
    const QDate start = LocaleFormats::WeekStart(today, locale.firstDayOfWeek());
    for (int i = 0; i < 7; ++i) {
        const QDate day = start.addDays(i);
        auto* letter = Centred(WeekdayLetter(day.dayOfWeek()), 10, QFont::Medium, Visuals::White(0.45));
        letter->SetGridCell(0, i);
        week.Insert(*letter);
        Element* cell = DayCell(day, day == today, false, 26);
        cell->SetGridCell(1, i);
        week.Insert(*cell);
    }
}

CalendarMonthView::CalendarMonthView() : shown_(CalendarDay::Instance().Today())
{
    Render();
}

void CalendarMonthView::OnDayChanged()
{
    if (followsToday_)
        shown_ = CalendarDay::Instance().Today();
    Render();
}

void CalendarMonthView::Page(int months)
{
    shown_ = shown_.addMonths(months);
    const QDate today = CalendarDay::Instance().Today();
    followsToday_ = shown_.year() == today.year() && shown_.month() == today.month();
    Render();
}

void CalendarMonthView::Render()
{
    Clear();
    const QLocale locale;
    const QDate today = CalendarDay::Instance().Today();
    auto& stack = Add<StackPanel>().Spacing(8);
    stack.Margin({16, 10, 16, 10});
    auto& header = stack.Add<Grid>().Columns({Auto, Star, Auto});
    const auto arrow = [this](char32_t glyph, const char* key, int months) {
        auto* button = new Border;
        button->Size(28, 28).CornerRadius(14).Background(Visuals::White(0.08));
        auto* icon = ProductivityUI::Icon(glyph, 11, Visuals::White(0.8));
        icon->Centered();
        button->SetChild(icon);
        const QString name = Strings::Get(key);
        button->AccessibleName(name).ToolTip(name).Role(AccessibleRole::Button);
        ProductivityUI::Clickable(
            *button, 28, 28, [this, months] { Page(months); }, true);
        return button;
    };
    header.Insert(*arrow(Glyphs::ChevronLeft, "CalendarPreviousMonth", -1));
    auto* title = Centred(LocaleFormats::YearMonth(locale, shown_), 15, QFont::DemiBold, Visuals::White(0.95));
    title->SetVerticalAlignment(VerticalAlignment::Center);
    title->SetGridCell(0, 1);
    title->AccessibleName(LocaleFormats::YearMonth(locale, shown_));
    header.Insert(*title);
    Element* next = arrow(Glyphs::ChevronRight, "CalendarNextMonth", 1);
    next->SetGridCell(0, 2);
    header.Insert(*next);

    auto& grid = stack.Add<Grid>().Columns({Star, Star, Star, Star, Star, Star, Star});
    grid.Rows({Auto, Auto, Auto, Auto, Auto, Auto, Auto}).RowSpacing(2);
    const auto days = LocaleFormats::MonthGrid(shown_, locale.firstDayOfWeek());
    for (int i = 0; i < 7; ++i) {
        auto* letter =
            Centred(WeekdayLetter(days[std::size_t(i)].dayOfWeek()), 10, QFont::Medium, Visuals::White(0.45));
        letter->SetGridCell(0, i);
        letter->AccessibleName(locale.standaloneDayName(days[std::size_t(i)].dayOfWeek(), QLocale::LongFormat));
        grid.Insert(*letter);
    }
    for (int i = 0; i < 42; ++i) {
        const QDate day = days[std::size_t(i)];
        Element* cell = DayCell(day, day == today, day.month() != shown_.month(), 30);
        cell->SetGridCell(1 + i / 7, i % 7);
        grid.Insert(*cell);
    }
}

} // namespace VorleQuib
