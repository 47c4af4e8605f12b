/*
 * Answers questions about a settings section from one constant table, and adds the sidebar
 * grouping and the check for panes that features register. Most lookups go through Find, which
 * turns the enumeration's value into a table position. The spans handed out point at data with
 * static lifetime, so callers may keep them.
 */
#include "VorleQuib.App/Settings/SettingsSections.h"

#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

namespace VorleQuib::SettingsSections {
namespace {

using enum SettingsSection;

// One row of the table. Tint refers to the theme's own constant and copies nothing.
struct Entry {
    SettingsSection Section;
    const char* Name;
    char16_t Glyph;
    const QColor& Tint;
    bool AlwaysOffered;
};

// The order must follow the enumeration without gaps: the row at position i describes the section
// with value i + 1. A row out of place would give one section the name, glyph and tint of another.
const Entry Table[] = {
    {General, "General", Glyphs::Settings, SettingsTheme::Gray, true},
    {Appearance, "Appearance", Glyphs::Color, SettingsTheme::Indigo, true},
    {Displays, "Displays", Glyphs::TVMonitor, SettingsTheme::Blue, true},
    {Behavior, "Behavior", Glyphs::TouchPointer, SettingsTheme::Orange, true},
    {Permissions, "Permissions", Glyphs::Shield, SettingsTheme::Green, false},
    {Quib, "Quib", Glyphs::Lightbulb, SettingsTheme::Cyan, false},
    {Music, "Music", Glyphs::MusicNote, SettingsTheme::Pink, false},
    {Tray, "Tray", Glyphs::Folder, SettingsTheme::Indigo, false},
    {Clipboard, "Clipboard", Glyphs::Paste, SettingsTheme::Teal, false},
    {Calendar, "Calendar", Glyphs::Calendar, SettingsTheme::Red, false},
    {Agents, "Agents", Glyphs::Robot, SettingsTheme::Purple, false},
    {LiveActivities, "LiveActivities", Glyphs::Live, SettingsTheme::Purple, false},
    {WhatsApp, "WhatsApp", Glyphs::Message, SettingsTheme::Green, false},
    {Downloads, "Downloads", Glyphs::Download, SettingsTheme::Blue, false},
    {Terminal, "Terminal", Glyphs::CommandPrompt, SettingsTheme::Gray, false},
    {DropArea, "DropArea", Glyphs::Import, SettingsTheme::Yellow, false},
    {KeyboardShortcuts, "KeyboardShortcuts", Glyphs::KeyboardClassic, SettingsTheme::Blue, false},
    {About, "About", Glyphs::Info, SettingsTheme::Green, true},
};

// Null for a value without a row. Music is 7 and gives position 6; 0 gives -1 and 19 gives 18,
// both outside the 18 rows.
const Entry* Find(SettingsSection section)
{
    const int index = int(section) - 1;
    return index >= 0 && index < int(std::size(Table)) ? &Table[index] : nullptr;
}

// Each section stands in one of these four arrays: 5 + 6 + 6 + 1 makes the table's 18. A new one
// needs a place here besides its row, or Groups does not list it.
constexpr SettingsSection FirstGroup[] = {General, Appearance, Displays, Behavior, Permissions};
constexpr SettingsSection Workspaces[] = {Quib, Music, Tray, Clipboard, Calendar, Agents};
constexpr SettingsSection Features[] = {LiveActivities, WhatsApp, Downloads,
                                        Terminal,       DropArea, KeyboardShortcuts};
constexpr SettingsSection LastGroup[] = {About};

// Counts from 1 to the table's length at compile time, so it grows with the table and relies on
// the values having no gaps.
constexpr auto Every = [] {
    std::array<SettingsSection, std::size(Table)> sections{};
    for (std::size_t i = 0; i < sections.size(); ++i)
        sections[i] = SettingsSection(int(i) + 1);
    return sections;
}();

} // namespace

std::span<const SettingsSectionGroup> Groups()
{
    // Static because the returned span points at this array.
    static const SettingsSectionGroup groups[] = {
        {std::nullopt, FirstGroup},
        {QStringLiteral("Workspaces"), Workspaces},
        {QStringLiteral("Features"), Features},
        {std::nullopt, LastGroup},
    };
    return groups;
}

bool Available(SettingsSection section)
{
    const Entry* entry = Find(section);
    if (entry && entry->AlwaysOffered)
        return true;
    // The host is asked only once it is initialized; the order of the two conditions matters.
    return FeatureRegistry::IsInitialized() && FeatureRegistry::Host().Panes.contains(section);
}

QString Key(SettingsSection section)
{
    // Music gives "SectionMusic", and its summary is looked up under "SectionMusicSummary".
    return QStringLiteral("Section") + Name(section);
}

QString Summary(SettingsSection section)
{
    return Strings::Get(Key(section) + QStringLiteral("Summary"));
}

QString Glyph(SettingsSection section)
{
    const Entry* entry = Find(section);
    return QString(QChar(entry ? entry->Glyph : Glyphs::Info));
}

QColor Tint(SettingsSection section)
{
    const Entry* entry = Find(section);
    return entry ? entry->Tint : SettingsTheme::Green;
}

QString Name(SettingsSection section)
{
    const Entry* entry = Find(section);
    // A value without a row is written as its number, which Parse does not read back: 42 gives
    // "42", but Parse("42") gives nothing.
    return entry ? QString::fromLatin1(entry->Name) : QString::number(int(section));
}

std::optional<SettingsSection> Parse(const QString& text)
{
    // Names are tried before numbers. "Music" and "7" both give Music; "music" matches no name, is
    // no number and gives nothing.
    for (const Entry& entry : Table) {
        if (text == QLatin1String(entry.Name))
            return entry.Section;
    }
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    if (isNumber && Find(SettingsSection(number)))
        return SettingsSection(number);
    return std::nullopt;
}

std::span<const SettingsSection> All()
{
    return Every;
}

} // namespace VorleQuib::SettingsSections
