// What the stage programs of the journeys share: the program's folders, log and fonts, the list of named
// elements that the journeys read under Wine, the settings store, the layout chosen on the command line, one
// feature of the stage's own, and the cards that stand in for workspaces.

#pragma once

#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Host/IFeatureModule.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Core/AccessibleElementList.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QApplication>
#include <QDir>

#include <functional>
#include <memory>

namespace VorleQuib {

/// Set up as the program sets itself up, with the settings of the data folder. Lives while the stage runs.
class StageSetup {
public:
    explicit StageSetup(QApplication& application)
    {
        AppPaths::SetProgramFolder(QDir::cleanPath(QApplication::applicationDirPath() + "/../app"));
        Log::Open(Log::DefaultPath());
        Fonts::LoadFolder(AppPaths::Asset("Fonts"));
        elements_ = std::make_unique<AccessibleElementList>(&application);
        store_ = SettingsStore::Load(AppPaths::Data("settings.json"));
    }

    SettingsStore& Store() const { return *store_; }

    /// "--pill" chooses the pill, its absence the cut-out; "--dock=icons|dots|invorle" the dock's style.
    void ApplyLayoutArguments(const QStringList& arguments) const
    {
        store_->Update<GeneralSettings>(QStringLiteral("generalSettings"), [&](GeneralSettings settings) {
            settings.LayoutStyle =
                arguments.contains("--pill") ? VorleLayoutStyle::Pill : VorleLayoutStyle::Vorle;
            for (const QString& argument : arguments) {
                if (argument == "--dock=icons")
                    settings.NavigationDockStyle = NavigationDockStyle::Icons;
                else if (argument == "--dock=dots")
                    settings.NavigationDockStyle = NavigationDockStyle::Dots;
                else if (argument == "--dock=invorle")
                    settings.NavigationDockStyle = NavigationDockStyle::InVorle;
            }
            return settings;
        });
    }

    /// Starts the features with one module of the stage's own, whose registration is `registration`.
    void StartFeature(std::function<void(FeatureHost&)> registration) const
    {
        class Module final : public IFeatureModule {
        public:
            explicit Module(std::function<void(FeatureHost&)> registration)
                : registration_(std::move(registration))
            {
            }
            void Register(FeatureHost& host) override { registration_(host); }

        private:
            std::function<void(FeatureHost&)> registration_;
        };
        const FeatureModule modules[] = {{"StageFeature", [registration] {
                                              return std::unique_ptr<IFeatureModule>(
                                                  std::make_unique<Module>(registration));
                                          }}};
        FeatureRegistry::Initialize(*store_, modules);
    }

private:
    std::unique_ptr<AccessibleElementList> elements_;
    std::unique_ptr<SettingsStore> store_;
};

/// A workspace of a fixed size whose view `create` builds.
inline WorkspaceDefinition StageWorkspace(const QString& title, char16_t glyph, Size2 size,
                                          std::function<Element*(const WorkspaceContext&)> create)
{
    WorkspaceDefinition definition;
    definition.TitleKey = title;
    definition.Glyph = QString(QChar(glyph));
    definition.Size = [size](const WorkspaceContext&) { return size; };
    definition.Create = std::move(create);
    return definition;
}

/// Makes `card` a coloured card named `name` with a title, and gives the column below the title.
inline StackPanel& StageCard(Border& card, const QString& name, QColor colour, const QString& title)
{
    card.Background(colour).CornerRadius(18).Margin({16, 8, 16, 8}).AccessibleName(name);
    auto& column = card.Set<StackPanel>().Spacing(8).Margin({18, 14});
    column.Add<TextBlock>(title).Size(17).SemiBold();
    return column;
}

} // namespace VorleQuib
