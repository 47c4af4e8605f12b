#include "VorleQuib.Core/Shortcuts/ShortcutsWidgetSettings.h"

#include "VorleQuib.Core/Shortcuts/ShortcutTarget.h"

#include <algorithm>

namespace VorleQuib {

QString ShortcutAction::ToString() const
{
    return QStringLiteral("ShortcutAction { Name = %1, Target = %2, Arguments = %3 }")
        .arg(Name, Target, Arguments);
}

ShortcutsWidgetSettings ShortcutsWidgetSettings::Clamped() const
{
    ShortcutsWidgetSettings copy = *this;
    // A record that was never changed takes the layout of a new widget: three columns of two cells.
    if (!QuickActions && Actions.empty() && Size == GridSize{{4}, {2}} && ShortcutButtonWidth.Value == 4) {
        copy.Size = {{6}, {2}};
        copy.ShortcutButtonWidth = {2};
    }
    copy.Size.Width.Value = std::clamp(copy.Size.Width.Value, 2, 16);
    copy.ShortcutButtonWidth.Value = std::max(copy.ShortcutButtonWidth.Value, 1);
    QuickActionList quick;
    if (!QuickActions) {
        quick.Items.assign(QuickActions::Defaults().begin(), QuickActions::Defaults().end());
    } else {
        for (const QuickAction action : QuickActions->Items) {
            if (QuickActions::IsMember(action) && std::ranges::find(quick.Items, action) == quick.Items.end())
                quick.Items.push_back(action);
        }
    }
    copy.QuickActions = std::move(quick);
    return copy;
}

std::vector<ShortcutAction> ShortcutsWidgetSettings::Displayed() const
{
    std::vector<ShortcutAction> shown;
    for (const QString& name : ShortcutsToDisplay) {
        if (std::optional<ShortcutAction> action = Find(name))
            shown.push_back(*std::move(action));
    }
    return shown;
}

int ShortcutsWidgetSettings::TileCount() const
{
    return int(QuickActions ? QuickActions->Items.size() : 0) + int(Displayed().size());
}

std::optional<ShortcutAction> ShortcutsWidgetSettings::Find(const QString& name) const
{
    const auto found = std::ranges::find(Actions, name, &ShortcutAction::Name);
    return found == Actions.end() ? std::nullopt : std::optional(*found);
}

ShortcutsWidgetSettings ShortcutsWidgetSettings::Adding(const ShortcutAction& action) const
{
    QString base = action.Name.trimmed();
    if (base.isEmpty())
        base = ShortcutTarget::DefaultName(action.Target);
    QString name = base;
    for (int counter = 2; Find(name); ++counter)
        name = base + u' ' + QString::number(counter);
    ShortcutsWidgetSettings copy = *this;
    ShortcutAction added = action;
    added.Name = name;
    copy.Actions.push_back(std::move(added));
    copy.ShortcutsToDisplay.push_back(name);
    return copy;
}

ShortcutsWidgetSettings ShortcutsWidgetSettings::Removing(const QString& name) const
{
    ShortcutsWidgetSettings copy = *this;
    std::erase_if(copy.Actions, [&](const ShortcutAction& action) { return action.Name == name; });
    copy.ShortcutsToDisplay.removeAll(name);
    return copy;
}

ShortcutsWidgetSettings ShortcutsWidgetSettings::Toggling(const QString& name) const
{
    ShortcutsWidgetSettings copy = *this;
    if (copy.ShortcutsToDisplay.contains(name))
        copy.ShortcutsToDisplay.removeAll(name);
    else if (Find(name))
        copy.ShortcutsToDisplay.push_back(name);
    return copy;
}

ShortcutsWidgetSettings ShortcutsWidgetSettings::TogglingQuick(QuickAction action) const
{
    const std::vector<QuickAction> current = Clamped().QuickActions->Items;
    QuickActionList next;
    if (std::ranges::find(current, action) != current.end()) {
        std::ranges::copy_if(current, std::back_inserter(next.Items),
                             [&](QuickAction item) { return item != action; });
    } else {
        for (const QuickAction member : QuickActions::All()) {
            if (member == action || std::ranges::find(current, member) != current.end())
                next.Items.push_back(member);
        }
    }
    ShortcutsWidgetSettings copy = *this;
    copy.QuickActions = std::move(next);
    return copy;
}

QString ShortcutsWidgetSettings::ToString() const
{
    QStringList quick;
    if (QuickActions)
        for (const QuickAction action : QuickActions->Items)
            quick << NameOf(action);
    QStringList actions;
    for (const ShortcutAction& action : Actions)
        actions << action.ToString();
    QStringList displayed;
    for (const ShortcutAction& action : Displayed())
        displayed << action.Name;
    return QStringLiteral("ShortcutsWidgetSettings { Size = %1 x %2, ShortcutsToDisplay = [%3], "
                          "ShortcutButtonWidth = %4, Actions = [%5], QuickActions = %6, TileCount = %7, "
                          "Displayed = [%8] }")
        .arg(Size.Width.Value)
        .arg(Size.Height.Value)
        .arg(ShortcutsToDisplay.join(", "))
        .arg(ShortcutButtonWidth.Value)
        .arg(actions.join(", "), QuickActions ? u'[' + quick.join(", ") + u']' : QStringLiteral("none"))
        .arg(TileCount())
        .arg(displayed.join(", "));
}

} // namespace VorleQuib
