#pragma once

#include "VorleQuib.Core/Settings/GridSize.h"
#include "VorleQuib.Core/Shortcuts/QuickAction.h"

#include <optional>

namespace VorleQuib {

/// One launch tile: what it opens and what it is called.
struct ShortcutAction {
    /// The label, unique among the tiles of the settings.
    QString Name;
    /// A path, a program on the search path or a URI; may be quoted and hold %NAME% references.
    QString Target;
    /// Passed to a path or program; a URI takes none.
    QString Arguments;

    bool operator==(const ShortcutAction&) const = default;
    QString ToString() const;

    static constexpr auto Fields = std::tuple{
        Field{"name", &ShortcutAction::Name},
        Field{"target", &ShortcutAction::Target},
        Field{"arguments", &ShortcutAction::Arguments},
    };
};

/// Stored under "shortcutsWidgetSettings": the widget's size, its quick tiles and the user's launch tiles.
struct ShortcutsWidgetSettings {
    static inline const QString Key = QStringLiteral("shortcutsWidgetSettings");

    GridSize Size{{4}, {2}};
    QStringList ShortcutsToDisplay;
    GridPoint ShortcutButtonWidth{4};
    std::vector<ShortcutAction> Actions;
    /// Nothing: the default quick tiles.
    std::optional<QuickActionList> QuickActions;

    bool operator==(const ShortcutsWidgetSettings&) const = default;

    /// The normalised copy: sizes within their limits, known quick actions once each, the defaults of a record
    /// that was never changed.
    ShortcutsWidgetSettings Clamped() const;
    ShortcutsWidgetSettings Normalized() const { return Clamped(); }

    /// The launch tiles to show, in display order; a name without a tile is passed over.
    std::vector<ShortcutAction> Displayed() const;
    int TileCount() const;
    std::optional<ShortcutAction> Find(const QString& name) const;

    /// The action added and shown, under a name that no other tile has.
    ShortcutsWidgetSettings Adding(const ShortcutAction& action) const;
    ShortcutsWidgetSettings Removing(const QString& name) const;
    /// Shows a hidden tile, hides a shown one.
    ShortcutsWidgetSettings Toggling(const QString& name) const;
    /// Adds the quick tile in member order, or takes it away.
    ShortcutsWidgetSettings TogglingQuick(QuickAction action) const;

    QString ToString() const;

    static constexpr auto Fields = std::tuple{
        Field{"size", &ShortcutsWidgetSettings::Size},
        Field{"shortcutsToDisplay", &ShortcutsWidgetSettings::ShortcutsToDisplay},
        Field{"shortcutButtonWidth", &ShortcutsWidgetSettings::ShortcutButtonWidth},
        Field{"actions", &ShortcutsWidgetSettings::Actions},
        Field{"quickActions", &ShortcutsWidgetSettings::QuickActions},
    };
};

} // namespace VorleQuib
