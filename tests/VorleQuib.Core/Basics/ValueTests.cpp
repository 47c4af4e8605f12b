/*
 * Tests how values become text or JSON and how they are read back: records with declared fields,
 * instants, format strings, numbers and dates by locale. The sample record gives each of its
 * fields a default, and those defaults are what a missing or repaired field is checked against.
 * Most of the other tests put edge cases in tables or single checks, where the expected value
 * shows the rounding or fallback rule.
 */
#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Basics/LocaleFormats.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Basics/Size2.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

// Written to JSON as "aiUsage", read back in any case ("AIUSAGE" below), and printed by Format as
// AIUsage.
enum class Kind { Plain = 1, AIUsage };

struct Sample {
    int Count = 3;
    Kind Style = Kind::Plain;
    Size2 Handle{184, 8};
    QStringList Names{"first"};
    std::optional<Instant> Seen;

    // A computed value: it is written as "twice", but there is no member to read it into, so
    // reading passes over it.
    int Twice() const { return 2 * Count; }

    // The order here is the order in the JSON text. OmitNull leaves "seen" out altogether while it
    // has no value.
    static constexpr auto Fields = std::tuple{
        Field{"count", &Sample::Count},         Field{"style", &Sample::Style},
        Field{"handle", &Sample::Handle},       Field{"names", &Sample::Names},
        Field{"seen", &Sample::Seen, OmitNull}, Field{"twice", &Sample::Twice},
    };
};

} // namespace

TEST(Fields, WritesARecordInDeclarationOrderAndReadsItBack)
{
    // 10:30 at +01:00 is 09:30 UTC, which is the form expected in the text.
    const Sample sample{.Style = Kind::AIUsage, .Seen = ParseInstant(u"2026-03-01T10:30:00.25+01:00")};
    EXPECT_EQ(ToJson(sample).Write({.EscapesAll = false}),
              R"({"count":3,"style":"aiUsage","handle":[184,8],"names":["first"],)"
              R"("seen":"2026-03-01T09:30:00.25+00:00","twice":6})");
    // Sample has no comparison of its own, so the round trip is compared as JSON.
    EXPECT_EQ(ToJson(FromJson<Sample>(ToJson(sample))), ToJson(sample));
    EXPECT_FALSE(ToJson(Sample{}).Find("seen"));
}

TEST(Fields, RepairDefaultsOnlyTheUnreadableField)
{
    // Each entry breaks one field in its own way: wrong type, beyond the range of int, null for a
    // plain number, beyond the range of double, too few elements, a wrong element type, or no
    // date. The strict read throws. The repaired read resets that field alone, keeps the style and
    // ignores the unknown key.
    for (const char* damage :
         {R"("count":"many")", R"("count":3000000000)", R"("count":null)", R"("handle":[1e999,8])",
          R"("handle":[1])", R"("names":[1])", R"("seen":"yesterday")"}) {
        const Json stored = Json::Parse(std::string(R"({"style":"AIUSAGE","unknown":1,)") + damage + "}");
        EXPECT_THROW(FromJson<Sample>(stored), JsonError) << damage;
        EXPECT_EQ(ToJson(FromJsonRepaired<Sample>(stored)), ToJson(Sample{.Style = Kind::AIUsage})) << damage;
    }
    // Null for a list counts as absent and keeps the default, unlike null for count above.
    EXPECT_EQ(FromJson<Sample>(Json::Parse(R"({"names":null})")).Names, QStringList{"first"});
}

TEST(Time, KeepsAllSevenDigitsOfAnInstant)
{
    // Digits past the seventh are cut, not rounded: .123456789 becomes .1234567. An offset of
    // -02:30 moves midnight to 02:30 UTC.
    const struct {
        const char16_t* text;
        const char* utc;
    } cases[] = {
        {u"2026-03-01T09:30:00.1234567+00:00", "2026-03-01T09:30:00.1234567+00:00"},
        {u"2026-03-01T00:00:00.123456789-02:30", "2026-03-01T02:30:00.1234567+00:00"},
        {u"0001-01-01T00:00:00Z", "0001-01-01T00:00:00.0000000+00:00"},
    };
    for (const auto& [text, utc] : cases)
        EXPECT_EQ(FormatInstant(ParseInstant(text).value()), utc);
    EXPECT_FALSE(ParseInstant(u"2026-02-30T00:00:00Z"));
    // JSON drops an empty fraction, whereas FormatInstant writes all seven digits.
    EXPECT_EQ(ToJson(*ParseInstant(u"2026-03-01T09:30:00Z")), Json("2026-03-01T09:30:00+00:00"));
}

TEST(Format, FillsPlacesInOnePass)
{
    // The inserted text "{1}" is not filled again, doubled braces give single ones around 0.5, and
    // {9} has no argument and stays as it is.
    EXPECT_EQ(Format("{1} of {0}, {{{2}}} {3} {9}", "{1}", 2, 0.5, Kind::AIUsage),
              "2 of {1}, {0.5} AIUsage {9}");
    // Two places give 100.00, and FormatDecimal then drops the zeros; FormatFixed keeps them but
    // loses the sign of a rounded zero.
    EXPECT_EQ(FormatDecimal(100.004, 2), "100");
    EXPECT_EQ(FormatFixed(-0.01, 1), "0.0");
}

TEST(Numbers, RoundAndSaturate)
{
    EXPECT_EQ(RoundEvenToInt(12.5), 12);
    EXPECT_EQ(RoundAwayToInt(-12.5), -13);
    EXPECT_EQ(Saturate(1e30), INT_MAX);
    EXPECT_EQ(Saturate<std::int64_t>(-1e30), INT64_MIN);
    // NaN has no nearest integer and becomes 0 here.
    EXPECT_EQ(Saturate(std::nan("")), 0);
}

TEST(LocaleFormats, TakesTheYearAndMonthOrTheDayAndMonthOfTheLocalesLongDate)
{
    // The expected texts keep what belongs to the remaining parts: the dot after the German day,
    // the Japanese unit signs, and the order of day and month.
    const struct {
        const char* Locale;
        const char* YearMonth;
        const char* DayMonth;
    } cases[] = {{"en_US", "March 2026", "March 14"},
                 {"de_DE", "März 2026", "14. März"},
                 {"fr_FR", "mars 2026", "14 mars"},
                 {"ja_JP", "2026年3月", "3月14日"},
                 {"en_GB", "March 2026", "14 March"}};
    for (const auto& c : cases) {
        const QLocale locale(c.Locale);
        EXPECT_EQ(LocaleFormats::YearMonth(locale, QDate(2026, 3, 14)), QString::fromUtf8(c.YearMonth))
            << c.Locale << ": " << LocaleFormats::YearMonthPattern(locale).toStdString();
        EXPECT_EQ(LocaleFormats::DayMonth(locale, QDate(2026, 3, 14)), QString::fromUtf8(c.DayMonth))
            << c.Locale << ": " << LocaleFormats::DayMonthPattern(locale).toStdString();
    }
}

TEST(LocaleFormats, LaysOutWeeksFromTheLocalesFirstDay)
{
    // Thursday 2026-01-01.
    const QDate newYear(2026, 1, 1);
    EXPECT_EQ(LocaleFormats::WeekStart(newYear, Qt::Monday), QDate(2025, 12, 29));
    EXPECT_EQ(LocaleFormats::WeekStart(newYear, Qt::Sunday), QDate(2025, 12, 28));
    // A date that is already the first day of its week is its own week start.
    EXPECT_EQ(LocaleFormats::WeekStart(QDate(2025, 12, 28), Qt::Sunday), QDate(2025, 12, 28));
    EXPECT_EQ(LocaleFormats::WeekStart(newYear, Qt::Saturday), QDate(2025, 12, 27));
    // February 2026 begins on a Sunday, so with Monday first the grid opens on 26 January. It runs
    // to 8 March, six full weeks, although five would cover the month.
    const auto grid = LocaleFormats::MonthGrid(QDate(2026, 2, 14), Qt::Monday);
    EXPECT_EQ(grid.front(), QDate(2026, 1, 26));
    EXPECT_EQ(grid.back(), QDate(2026, 3, 8));
}
