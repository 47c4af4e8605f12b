/*
 * Answers what the panel needs to show a widget. Widths and glyphs come from one switch, FactsOf,
 * while the texts are looked up in the catalogue under keys built from the widget's name. The
 * default row and the conversion from DIP to cells stand apart from that switch.
 */
#include "VorleQuib.Core/Quib/QuibWidgetInfo.h"

#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Basics/Strings.h"

namespace VorleQuib {

namespace {

struct Facts {
    int Cells;
    char16_t Glyph;
};

constexpr char16_t OtherGlyph = 0xE80A;
/// Followed by the widget's name, the key of its catalogue text.
const QString KeyPrefix = QStringLiteral("QuibWidget");

Facts FactsOf(QuibWidgetId id)
{
    switch (id) {
    case QuibWidgetId::Calendar: return {5, 0xE787};
    case QuibWidgetId::Media: return {5, 0xE8D6};
    case QuibWidgetId::Shortcuts: return {4, 0xE945};
    case QuibWidgetId::Mirror: return {2, 0xE960};
    case QuibWidgetId::Notes: return {5, 0xE70B};
    case QuibWidgetId::QuickApps: return {4, OtherGlyph};
    case QuibWidgetId::TodoList: return {5, 0xE9D5};
    // The one entry of 0 cells, so callers of DefaultWidth cannot count on a positive width.
    case QuibWidgetId::Activity: return {0, OtherGlyph};
    case QuibWidgetId::Timer: return {6, 0xE916};
    case QuibWidgetId::AiUsage: return {6, 0xE9D9};
    case QuibWidgetId::Clipboard: return {5, 0xE77F};
    case QuibWidgetId::Weather: return {5, 0xE753};
    case QuibWidgetId::Tray: return {4, 0xE8B7};
    case QuibWidgetId::Pulse: return {4, 0xE95E};
    case QuibWidgetId::Volume: return {4, 0xE767};
    case QuibWidgetId::Network: return {4, 0xE701};
    case QuibWidgetId::Power: return {6, 0xE83F};
    case QuibWidgetId::Screenshot: return {6, 0xE7A8};
    }
    // Reached by a value that is no enumerator, such as one cast from a number.
    return {4, OtherGlyph};
}

} // namespace

int QuibWidget::DefaultWidth(QuibWidgetId id)
{
    return FactsOf(id).Cells;
}

const std::vector<QuibWidget>& QuibWidget::DefaultRow()
{
    // The widths repeat those in FactsOf (5 + 4 + 6 + 5 = 20 cells), so a change there needs the
    // same change here. The ids and their order match QuibSettings::DefaultWidgets. The row is
    // built on the first call and lives until the program ends, which keeps the returned reference
    // valid.
    static const std::vector<QuibWidget> row = {{QuibWidgetId::Media, 5},
                                                {QuibWidgetId::Pulse, 4},
                                                {QuibWidgetId::Timer, 6},
                                                {QuibWidgetId::TodoList, 5}};
    return row;
}

QString QuibWidgetInfo::Name(QuibWidgetId id)
{
    return Strings::Get(KeyPrefix + NameOf(id));
}

QString QuibWidgetInfo::Description(QuibWidgetId id)
{
    return Strings::Get(KeyPrefix + NameOf(id) + "Info");
}

char16_t QuibWidgetInfo::GlyphCode(QuibWidgetId id)
{
    return FactsOf(id).Glyph;
}

QString QuibWidgetInfo::Glyph(QuibWidgetId id)
{
    return QString(QChar(GlyphCode(id)));
}

int QuibWidgetInfo::Cells(double width)
{
    // 125 DIP is 2.5 cells and gives 2, while 175 DIP is 3.5 cells and gives 4.
    return RoundEvenToInt(width / CellWidth);
}

} // namespace VorleQuib
