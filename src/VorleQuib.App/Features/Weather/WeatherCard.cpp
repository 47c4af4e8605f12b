/*
 * Draws the weather widget as a background with one content layer above it. The constructor
 * settles what follows from the settings, such as text colour, outline and temperature unit. Show
 * then paints the background, empties the content and fills it anew, with a forecast if there is a
 * snapshot and with a placeholder otherwise. It does so only when its inputs or the hour have
 * changed, so it may be called often. Text and Symbol make the styled pieces that both layouts are
 * built from.
 */
#include "VorleQuib.App/Features/Weather/WeatherCard.h"

#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Kit/WidgetParts.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/ProgressRing.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QLocale>

namespace VorleQuib {

namespace {

// Used for the border's corners and for the clip of the whole card, so the two change together.
constexpr double Radius = 22;
// The system's emoji face, the desktop's, and where neither is installed (Wine's prefix has none) the shipped
// icons, which hold the same symbols as one-colour glyphs at the same code points.
const QString EmojiFamily = QStringLiteral("Segoe UI Emoji, Noto Color Emoji, ") + Fonts::ShippedIconFamily;

QColor Rgb(std::uint32_t rgb)
{
    return WidgetParts::Rgb(rgb, 1);
}

} // namespace

// Only the white card takes dark text; the others take white. The temperature unit is worked out
// here once, from the settings and the system's locale.
WeatherCard::WeatherCard(double width, double height, const WeatherWidgetSettings& settings)
    : width_(width), height_(height), settings_(settings),
      textColour_(settings.Appearance == WeatherAppearance::White ? Rgb(0x141414) : Rgb(0xFFFFFF)),
      fahrenheit_(settings.UsesFahrenheit(QLocale().measurementSystem() == QLocale::MetricSystem))
{
    Size(width, height);
    background_ = &Add<Border>().CornerRadius(Radius);
    // The glass and black cards get a thin white outline, twice as strong on glass; the dynamic
    // and white ones get none.
    if (settings.Appearance == WeatherAppearance::Glass || settings.Appearance == WeatherAppearance::Black)
        background_->Outline(Visuals::White(settings.Appearance == WeatherAppearance::Glass ? 0.18 : 0.09),
                             0.75);
    // The margins of 13 on the left and right are the 26 that BuildForecast and BuildPlaceholder
    // take off the width.
    content_ = &Add<Grid>().Margin({13, 11, 13, 11}).HitTestVisible(false);
    Visuals::ClipContinuous(*this, Radius);
}

QString WeatherCard::Emoji(const QString& symbol)
{
    // The emoji font's symbols, each with the sign that asks for its coloured form.
    static const std::pair<const char*, char32_t> table[] = {
        {"sun.max.fill", Glyphs::WeatherSun},
        {"moon.stars.fill", Glyphs::WeatherMoon},
        {"cloud.sun.fill", Glyphs::WeatherPartlyCloudy},
        {"cloud.fog.fill", Glyphs::WeatherFog},
        {"cloud.drizzle.fill", Glyphs::WeatherShowers},
        {"cloud.rain.fill", Glyphs::WeatherRain},
        {"cloud.moon.rain.fill", Glyphs::WeatherRain},
        {"cloud.heavyrain.fill", Glyphs::WeatherRain},
        {"cloud.sleet.fill", Glyphs::WeatherSnow},
        {"cloud.snow.fill", Glyphs::WeatherSnow},
        {"snowflake", Glyphs::WeatherSnowflake},
        {"cloud.bolt.rain.fill", Glyphs::WeatherThunderstorm},
    };
    // A name missing from the table keeps this plain cloud, so an unknown symbol still shows
    // something.
    char32_t code = Glyphs::WeatherCloud;
    for (const auto& [name, glyph] : table) {
        // Compares whole names: "cloud.rain.fill" does not match the entry "cloud.heavyrain.fill".
        // Each name stands in the table once, so going on after a match changes nothing.
        if (symbol == QLatin1String(name))
            code = glyph;
    }
    // The sun behind a cloud is an emoji of its own and takes no sign.
    const char32_t text[] = {code, 0xFE0F};
    // The last argument is the number of code points taken: 1 leaves the sign out for the partly
    // cloudy symbol and also for the moon, 2 keeps it for the rest. fromUcs4 is needed because a
    // code point above 0xFFFF does not fit into a single QChar.
    return QString::fromUcs4(text, code == Glyphs::WeatherPartlyCloudy || code == Glyphs::WeatherMoon ? 1 : 2);
}

void WeatherCard::Show(std::shared_ptr<const WeatherSnapshot> snapshot, WeatherStatus status,
                       bool locationDenied)
{
    // Part of the key because the hourly row starts from the current time: the same snapshot shown
    // at 14:59 and again at 15:00 is built anew.
    const int hour = QTime::currentTime().hour();
    // Snapshots are compared by pointer, not by content, so a new object with equal values is
    // drawn again. The key shares ownership of the snapshot, so its address cannot be taken over
    // by another one meanwhile.
    if (shown_ && shown_->Snapshot == snapshot && shown_->Status == status &&
        shown_->Denied == locationDenied && shown_->Hour == hour)
        return;
    shown_ = Key{snapshot, status, locationDenied, hour};

    switch (settings_.Appearance) {
    case WeatherAppearance::Dynamic: {
        // Without a snapshot the placeholder stands on the gradient of a clear day. The colours
        // run from top to bottom.
        const auto [top, bottom] = snapshot ? WeatherConditions::Gradient(snapshot->Condition, snapshot->IsDay)
                                            : WeatherConditions::Gradient(WeatherCondition::Clear, true);
        background_->Background(LinearGradient{{0, 0}, {0, 1}, {{0, Rgb(top)}, {1, Rgb(bottom)}}});
        break;
    }
    case WeatherAppearance::Glass: background_->Background(Visuals::White(0.1)); break;
    case WeatherAppearance::Black: background_->Background(Rgb(0x0E0E0E)); break;
    case WeatherAppearance::White: background_->Background(Rgb(0xF6F6F6)); break;
    }
    content_->Clear();
    // A snapshot goes before the status: while a new one loads or after a failure, the forecast at
    // hand stays visible.
    if (snapshot)
        BuildForecast(*snapshot);
    else
        BuildPlaceholder(status, locationDenied);
}

// The opacity goes into the alpha of a copied colour, so textColour_ itself stays opaque. Returns
// the block so that the caller can add its layout.
TextBlock& WeatherCard::Text(Panel& parent, const QString& text, double size, QFont::Weight weight,
                             double opacity)
{
    QColor colour = textColour_;
    colour.setAlphaF(float(opacity));
    return parent.Add<TextBlock>(text).Family(Visuals::TextFont).Size(size).Weight(weight).Foreground(colour);
}

// The height is set by the caller and not left to the font, since the emoji fonts in the family
// list differ in their line heights.
TextBlock& WeatherCard::Symbol(Panel& parent, WeatherCondition condition, bool isDay, double size,
                               double height)
{
    auto& symbol = parent.Add<TextBlock>(Emoji(WeatherConditions::Symbol(condition, isDay)))
                       .Family(EmojiFamily)
                       .Size(size)
                       .Foreground(textColour_)
                       .Height(height)
                       .VAlign(VerticalAlignment::Center);
    // Colour glyphs are dear to draw: each is drawn once into a bitmap and reused.
    symbol.setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    return symbol;
}

void WeatherCard::BuildForecast(const WeatherSnapshot& snapshot)
{
    // A card 170 wide leaves 144: the place name may then take 79.2, and four hourly columns get
    // 36 each.
    const double contentWidth = width_ - 26;
    const std::vector<WeatherSnapshot::Hour> hours =
        settings_.ShowHourly ? snapshot.UpcomingHours(settings_.HourlyColumns(), QDateTime::currentDateTime())
                             : std::vector<WeatherSnapshot::Hour>{};

    // The left block, the right block and the hourly row share the one cell of the grid. Only
    // their alignment keeps them apart, which is why the place name is limited in width.
    auto& left = content_->Add<StackPanel>(Orientation::Vertical);
    left.Align(HorizontalAlignment::Left, VerticalAlignment::Top);
    auto& header = left.Add<StackPanel>(Orientation::Horizontal).Spacing(3);
    Text(header, snapshot.PlaceName, 11.5, QFont::DemiBold, 1)
        .Trimmed()
        .MaxLines(1)
        .MaxWidth(0.55 * contentWidth);
    if (snapshot.IsCurrentLocation)
        header.Add<FontIcon>(Glyphs::Location, 8)
            .Family(WidgetParts::IconFont)
            .Foreground(textColour_)
            .VAlign(VerticalAlignment::Center)
            .AccessibleName(Strings::Get("WeatherCurrentLocation"));
    // Without the hourly row there is room for larger figures. The negative margin pulls them up
    // towards the place name.
    Text(left, WeatherFormat::Temperature(snapshot.TemperatureC, fahrenheit_, true),
         settings_.ShowHourly ? 34 : 40, QFont::Light, 1)
        .Margin({0, -4, 0, 0});

    auto& right = content_->Add<StackPanel>(Orientation::Vertical).Spacing(1.5);
    right.Align(HorizontalAlignment::Right, VerticalAlignment::Top);
    Symbol(right, snapshot.Condition, snapshot.IsDay, 15, 18).HAlign(HorizontalAlignment::Right);
    // The key is put together from the condition's name, so a new condition also needs a string
    // under such a key.
    const QString conditionKey = QStringLiteral("WeatherCondition") + NameOf(snapshot.Condition);
    Text(right, Strings::Get(conditionKey), 11, QFont::DemiBold, 1).HAlign(HorizontalAlignment::Right);
    Text(right,
         Strings::Format("WeatherHighLow", WeatherFormat::Temperature(snapshot.HighC, fahrenheit_, false),
                         WeatherFormat::Temperature(snapshot.LowC, fahrenheit_, false)),
         10, QFont::Medium, 0.9)
        .HAlign(HorizontalAlignment::Right);

    // Empty when the hourly row is turned off and also when the snapshot has no hours left to
    // show. Returning here also keeps the division below from a count of zero.
    if (hours.empty())
        return;
    auto& row = content_->Add<StackPanel>(Orientation::Horizontal);
    row.VAlign(VerticalAlignment::Bottom);
    // Divided by the hours found, not the number asked for, so a shorter list still fills the
    // width: of 144, three hours get 48 each.
    const double columnWidth = contentWidth / double(hours.size());
    const QLocale locale;
    for (const WeatherSnapshot::Hour& hour : hours) {
        auto& column = row.Add<StackPanel>(Orientation::Vertical).Spacing(3).Width(columnWidth);
        // Formatted with the offset of the snapshot's place, so the hours are local to that place
        // and not to this computer.
        Text(column, WeatherFormat::Hour(hour.Date, snapshot.UtcOffsetSeconds, locale), 8.5, QFont::DemiBold,
             0.75)
            .HAlign(HorizontalAlignment::Center);
        Symbol(column, hour.Condition, hour.IsDay, 12, 15).HAlign(HorizontalAlignment::Center);
        Text(column, WeatherFormat::Temperature(hour.TemperatureC, fahrenheit_, false), 10, QFont::DemiBold, 1)
            .HAlign(HorizontalAlignment::Center);
    }
}

// `denied` matters only when the location permission is missing, where it chooses between two
// titles.
void WeatherCard::BuildPlaceholder(WeatherStatus status, bool denied)
{
    auto& stack = content_->Add<StackPanel>(Orientation::Vertical).Spacing(4);
    stack.Centered();
    // Idle looks the same as Loading, so a card shown before the first request does not report a
    // failure.
    if (status == WeatherStatus::Idle || status == WeatherStatus::Loading) {
        stack.Spacing(6);
        stack.Add<ProgressRing>()
            .Active()
            .Foreground(textColour_)
            .Size(16, 16)
            .HAlign(HorizontalAlignment::Center);
        Text(stack, Strings::Get("WeatherLoading"), 11, QFont::Medium, 0.7).HAlign(HorizontalAlignment::Center);
        return;
    }
    // These stand for every status not named below. The branches choose only string keys, which
    // are looked up once at the end.
    char16_t glyph = Glyphs::Cloud;
    QString title = QStringLiteral("WeatherUnavailable");
    QString hint = QStringLiteral("WeatherTryAgain");
    if (status == WeatherStatus::NeedsLocationPermission) {
        glyph = Glyphs::Location;
        title = denied ? QStringLiteral("WeatherLocationOff") : QStringLiteral("WeatherWhereYouAre");
        hint = QStringLiteral("WeatherAllowHint");
    } else if (status == WeatherStatus::NeedsCustomPlace) {
        glyph = Glyphs::MapPin;
        title = QStringLiteral("WeatherChooseLocationTitle");
        hint = QStringLiteral("WeatherChooseLocationHint");
    }
    QColor glyphColour = textColour_;
    glyphColour.setAlphaF(0.85f);
    stack.Add<FontIcon>(glyph, 17)
        .Family(WidgetParts::IconFont)
        .Foreground(glyphColour)
        .HAlign(HorizontalAlignment::Center);
    Text(stack, Strings::Get(title), 12, QFont::DemiBold, 1).HAlign(HorizontalAlignment::Center);
    // The hint may be longer than one line, so it wraps within the card's inner width, the full
    // width less both margins.
    Text(stack, Strings::Get(hint), 10, QFont::Medium, 0.7)
        .Wrap()
        .TextAlign(TextAlignment::Center)
        .MaxWidth(width_ - 26)
        .HAlign(HorizontalAlignment::Center);
}

} // namespace VorleQuib
