/*
 * Holds the table of release notes and decides from version numbers which of them to announce or
 * list. Parse turns a text into four numbers that compare part by part; ShouldShow and Visible put
 * the running version and each release through it, so both follow the same rules. They differ when
 * the running version cannot be read: ShouldShow announces nothing, while Visible returns the
 * whole list. The ToString methods nest, a release printing its sections and these their features.
 */
#include "VorleQuib.Core/Onboarding/Changelog.h"

#include <QRegularExpression>
#include <QStringList>

namespace VorleQuib {

namespace {

const char* TintName(ChangelogTint tint)
{
    // The enum value is the index, so the names keep the order of ChangelogTint. A new tint needs
    // its name at the same place and a higher bound below, or it prints as empty.
    static constexpr const char* names[] = {"Blue",   "Indigo", "Purple", "Pink", "Red",  "Orange",
                                            "Yellow", "Green",  "Mint",   "Teal", "Cyan", "Gray"};
    const auto index = static_cast<int>(tint);
    return index >= 0 && index < 12 ? names[index] : "";
}

template <typename Item>
QString ListText(const std::vector<Item>& items)
{
    QStringList parts;
    for (const Item& item : items)
        parts << item.ToString();
    return QStringLiteral("[ %1 ]").arg(parts.join(QStringLiteral(", ")));
}

// Fields are filled by position: version, title key, summary key, date, then sections, each with a
// title key and features of glyph, tint, title key and description key. Reordering the struct
// members would shift the values. New releases go on top, as Visible hands the list on in this
// order.
std::vector<ChangelogRelease> MakeReleases()
{
    using enum ChangelogTint;
    return {
        {"1.0.2",
         "Changelog102Title",
         "Changelog102Summary",
         QDate(2026, 11, 17),
         {{"ChangelogSectionSettings",
           {{0xE7F4, Blue, "Changelog102WindowTitle", "Changelog102WindowText"},
            {0xE771, Teal, "Changelog102LayoutTitle", "Changelog102LayoutText"}}}}},
        {"1.0.1",
         "ChangelogFixesAndImprovementsTitle",
         "ChangelogFixesAndImprovementsSummary",
         QDate(2026, 11, 16),
         {{"ChangelogFixesAndImprovementsTitle",
           {{0xE90F, Green, "ChangelogFixesTitle", "ChangelogFixesText"},
            {0xE735, Yellow, "ChangelogImprovementsTitle", "ChangelogImprovementsText"}}}}},
        {"1.0.0",
         "Changelog100Title",
         "Changelog100Summary",
         QDate(2026, 11, 16),
         {{"ChangelogSectionVorle",
           {{0xE7F4, Blue, "Changelog100DisplaysTitle", "Changelog100DisplaysText"},
            {0xE771, Teal, "Changelog100LayoutTitle", "Changelog100LayoutText"},
            {0xF0E2, Indigo, "Changelog100WorkspacesTitle", "Changelog100WorkspacesText"},
            {0xE70F, Orange, "Changelog100EditTitle", "Changelog100EditText"},
            {0xE765, Gray, "Changelog100KeysTitle", "Changelog100KeysText"}}},
          {"ChangelogSectionMusic",
           {{0xEC4F, Pink, "Changelog100PlayerTitle", "Changelog100PlayerText"},
            {0xE8C1, Purple, "Changelog100LyricsTitle", "Changelog100LyricsText"},
            {0xE767, Blue, "Changelog100VolumeTitle", "Changelog100VolumeText"},
            {0xE917, Yellow, "Changelog100ActivitiesTitle", "Changelog100ActivitiesText"}}},
          {"ChangelogSectionWidgets",
           {{0xE70B, Yellow, "Changelog100NotesTitle", "Changelog100NotesText"},
            {0xE916, Red, "Changelog100TimerTitle", "Changelog100TimerText"},
            {0xE9CA, Cyan, "Changelog100InfoTitle", "Changelog100InfoText"},
            {0xE71D, Green, "Changelog100LaunchTitle", "Changelog100LaunchText"},
            {0xE701, Blue, "Changelog100SystemTitle", "Changelog100SystemText"},
            {0xE787, Red, "Changelog100CalendarTitle", "Changelog100CalendarText"}}},
          {"ChangelogSectionFiles",
           {{0xE8B7, Teal, "Changelog100TrayTitle", "Changelog100TrayText"},
            {0xE77F, Purple, "Changelog100ClipboardTitle", "Changelog100ClipboardText"},
            {0xE896, Red, "Changelog100VideoTitle", "Changelog100VideoText"},
            {0xE8AB, Mint, "Changelog100ConvertTitle", "Changelog100ConvertText"}}},
          {"ChangelogSectionWork",
           {{0xE99A, Orange, "Changelog100AgentsTitle", "Changelog100AgentsText"},
            {0xE756, Gray, "Changelog100TerminalTitle", "Changelog100TerminalText"},
            {0xE8BD, Green, "Changelog100WhatsAppTitle", "Changelog100WhatsAppText"},
            {0xE895, Green, "Changelog100UpdatesTitle", "Changelog100UpdatesText"},
            {0xEA8F, Blue, "Changelog100NoticeTitle", "Changelog100NoticeText"},
            {0xE774, Indigo, "Changelog100LanguagesTitle", "Changelog100LanguagesText"}}}}},
    };
}

} // namespace

QString ChangelogFeature::ToString() const
{
    // One arg call with all values fills the places in a single pass, so a percent sign in a key
    // is not taken for a place. The glyph prints in decimal: 0xE7F4 as 59380.
    return QStringLiteral("ChangelogFeature { Glyph = %1, Tint = %2, TitleKey = %3, DescriptionKey = %4 }")
        .arg(QString::number(Glyph), TintName(Tint), TitleKey, DescriptionKey);
}

QString ChangelogSection::ToString() const
{
    return QStringLiteral("ChangelogSection { TitleKey = %1, Features = %2 }")
        .arg(TitleKey, ListText(Features));
}

QString ChangelogRelease::ToString() const
{
    const QString date = Released ? Released->toString(QStringLiteral("yyyy-MM-dd")) : QString();
    return QStringLiteral("ChangelogRelease { Version = %1, TitleKey = %2, SummaryKey = %3, Released = %4, "
                          "Sections = %5 }")
        .arg(Version, TitleKey, SummaryKey, date, ListText(Sections));
}

namespace Changelog {

const std::vector<ChangelogRelease>& Releases()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<ChangelogRelease> releases = MakeReleases();
    return releases;
}

std::optional<ChangelogVersion> Parse(const std::optional<QString>& text)
{
    QString value = text.value_or(QString()).trimmed();
    // Cuts at whichever sign comes first: "1.2.0-beta.3+7" becomes "1.2.0", while "-1" becomes
    // empty and is refused.
    const qsizetype suffix = value.indexOf(QRegularExpression(QStringLiteral("[-+]")));
    if (suffix >= 0)
        value.truncate(suffix);
    if (value.isEmpty())
        return std::nullopt;
    // Only ASCII digits and dots pass, so the conversion below meets no sign, space or letter.
    for (const QChar c : value)
        if (c != u'.' && (c < u'0' || c > u'9'))
            return std::nullopt;
    const QStringList parts = value.split(u'.');
    if (parts.size() > 4)
        return std::nullopt;
    ChangelogVersion version;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Refuses "1..2" and "1."; nine digits, at most 999999999, fit a long long, so the
        // conversion cannot overflow.
        if (parts[i].isEmpty() || parts[i].size() > 9)
            return std::nullopt;
        version.Parts[i] = parts[i].toLongLong();
    }
    return version;
}

bool ShouldShow(const QString& last, const QString& current, const std::vector<ChangelogRelease>* releases)
{
    const auto lastVersion = Parse(last);
    const auto currentVersion = Parse(current);
    if (!lastVersion || !currentVersion)
        return false;
    if (last.trimmed() == QStringLiteral("0"))
        return false;
    // Covers a downgrade, and also a mere change of suffix: "1.0.2-beta" and "1.0.2" are equal
    // here.
    if (*currentVersion <= *lastVersion)
        return false;
    for (const ChangelogRelease& release : releases ? *releases : Releases()) {
        const auto version = Parse(release.Version);
        // The range leaves out last and takes in current. From 1.0.0 to 1.0.2 the entry 1.0.2
        // counts; from 1.0.2 to 1.0.3 the built-in list has nothing to announce.
        if (version && *version > *lastVersion && *version <= *currentVersion)
            return true;
    }
    return false;
}

std::vector<ChangelogRelease> Visible(const QString& current, const std::vector<ChangelogRelease>* releases)
{
    const std::vector<ChangelogRelease>& all = releases ? *releases : Releases();
    const auto currentVersion = Parse(current);
    if (!currentVersion)
        return all;
    std::vector<ChangelogRelease> visible;
    for (const ChangelogRelease& release : all) {
        const auto version = Parse(release.Version);
        // A release whose version does not parse is kept here, though ShouldShow skips it. With
        // current 1.0.1 the built-in list loses only 1.0.2.
        if (!version || *version <= *currentVersion)
            visible.push_back(release);
    }
    // With current 0.9 no built-in release is left, so the caller gets them all rather than an
    // empty list.
    return visible.empty() ? all : visible;
}

} // namespace Changelog

} // namespace VorleQuib
