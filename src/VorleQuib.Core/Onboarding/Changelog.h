#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <compare>
#include <optional>
#include <vector>

namespace VorleQuib {

/// The colour of an item's icon tile; the what's-new window owns the colours.
enum class ChangelogTint { Blue, Indigo, Purple, Pink, Red, Orange, Yellow, Green, Mint, Teal, Cyan, Gray };

/// One announced item: an icon glyph of the icon font and two catalogue keys.
struct ChangelogFeature {
    int Glyph = 0;
    ChangelogTint Tint = ChangelogTint::Blue;
    QString TitleKey;
    QString DescriptionKey;

    QString ToString() const;
    bool operator==(const ChangelogFeature&) const = default;
};

struct ChangelogSection {
    QString TitleKey;
    std::vector<ChangelogFeature> Features;

    QString ToString() const;
    bool operator==(const ChangelogSection&) const = default;
};

struct ChangelogRelease {
    QString Version;
    QString TitleKey;
    QString SummaryKey;
    std::optional<QDate> Released;
    std::vector<ChangelogSection> Sections;

    QString ToString() const;
    bool operator==(const ChangelogRelease&) const = default;
};

/// Major, minor, build and revision; parts missing from the text are 0, so "1.0" equals "1.0.0".
struct ChangelogVersion {
    std::array<long long, 4> Parts{};

    auto operator<=>(const ChangelogVersion&) const = default;
};

/// The release notes shipped inside the program and the version rules around them.
namespace Changelog {

/// The built-in releases, newest first.
const std::vector<ChangelogRelease>& Releases();

/// Up to four dotted decimal parts; a pre-release or build suffix after "-" or "+" is dropped.
std::optional<ChangelogVersion> Parse(const std::optional<QString>& text);

/// Whether an update from last to current brought a release to announce. "0" is what is stored before any
/// version was recorded, so a first run announces nothing.
bool ShouldShow(const QString& last, const QString& current,
                const std::vector<ChangelogRelease>* releases = nullptr);

/// The releases up to current, in list order; the whole list when current does not parse or nothing is left.
std::vector<ChangelogRelease> Visible(const QString& current,
                                      const std::vector<ChangelogRelease>* releases = nullptr);

} // namespace Changelog

} // namespace VorleQuib
