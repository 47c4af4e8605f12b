#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Settings/SettingsSections.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

#include "support/Support.h"

namespace VorleQuib {
namespace {

class PaneFeature : public IFeatureModule {
public:
    void Register(FeatureHost& host) override
    {
        host.Panes[SettingsSection::Music] = [](const SettingsContext&) { return std::vector<Element*>{}; };
    }
};

TEST(SettingsTheme, RoundsAlphaHalfToEven)
{
    const struct {
        double Opacity;
        int Alpha;
    } cases[] = {{0.06, 15}, {0.55, 140}, {0.42, 107}, {0.5, 128}, {0, 0}, {1, 255}};
    for (const auto& [opacity, alpha] : cases) {
        EXPECT_EQ(SettingsTheme::White(opacity).Color()->alpha(), alpha) << opacity;
        const QColor tinted = SettingsTheme::WithAlpha(SettingsTheme::Orange, opacity);
        EXPECT_EQ(tinted.alpha(), alpha) << opacity;
        EXPECT_EQ(tinted.rgb() & 0xFFFFFF, SettingsTheme::Orange.rgb() & 0xFFFFFF);
    }
}

TEST(SettingsSections, OffersAFeatureSectionOnlyOnceItsPaneIsRegistered)
{
    TempFolder folder;
    auto settings = SettingsStore::Load(folder.Path("settings.json"));
    FeatureRegistry::Initialize(*settings, {});
    EXPECT_FALSE(SettingsSections::Available(SettingsSection::Music));
    EXPECT_TRUE(SettingsSections::Available(SettingsSection::About)) << "no pane is registered for it";
    EXPECT_TRUE(SettingsSections::Available(SettingsSection::Displays));

    const FeatureModule modules[] = {{"PaneFeature", [] { return std::make_unique<PaneFeature>(); }}};
    FeatureRegistry::Initialize(*settings, modules);
    EXPECT_TRUE(SettingsSections::Available(SettingsSection::Music));
    EXPECT_FALSE(SettingsSections::Available(SettingsSection::Tray));
    EXPECT_FALSE(SettingsSections::Available(SettingsSection(42)));
}

TEST(SettingsSections, NamesKeysGlyphsAndTints)
{
    EXPECT_EQ(SettingsSections::Key(SettingsSection::LiveActivities), "SectionLiveActivities");
    EXPECT_EQ(SettingsSections::Key(SettingsSection::Displays), "SectionDisplays");
    // A key the catalogue lacks is shown as it is.
    EXPECT_EQ(SettingsSections::Summary(SettingsSection(40)), "Section40Summary");
    EXPECT_EQ(SettingsSections::Glyph(SettingsSection::Music), QString(QChar(0xEC4F)));
    EXPECT_EQ(SettingsSections::Glyph(SettingsSection(0)), QString(QChar(0xE946)));
    EXPECT_EQ(SettingsSections::Tint(SettingsSection::DropArea), SettingsTheme::Yellow);
    EXPECT_EQ(SettingsSections::Tint(SettingsSection(19)), SettingsTheme::Green);

    int listed = 0;
    for (const SettingsSectionGroup& group : SettingsSections::Groups())
        listed += int(group.Sections.size());
    EXPECT_EQ(listed, 18) << "every section stands in exactly one group";
    EXPECT_EQ(SettingsSections::Groups()[1].Name, "Workspaces");
    EXPECT_FALSE(SettingsSections::Groups()[3].Name);
}

TEST(SettingsSections, ParsesNamesCaseSensitivelyAndNumbers)
{
    const struct {
        const char* Text;
        std::optional<SettingsSection> Section;
    } cases[] = {
        {"Displays", SettingsSection::Displays},
        {"displays", std::nullopt},
        {"", std::nullopt},
        {"3", SettingsSection::Displays},
        {"18", SettingsSection::About},
        {"0", std::nullopt},
        {"KeyboardShortcuts", SettingsSection::KeyboardShortcuts},
    };
    for (const auto& [text, section] : cases)
        EXPECT_EQ(SettingsSections::Parse(text), section) << text;
    for (const SettingsSection section : SettingsSections::All())
        EXPECT_EQ(SettingsSections::Parse(SettingsSections::Name(section)), section);
}

} // namespace
} // namespace VorleQuib
