#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace VorleQuib {

class Element;

/// One look a widget offers in the widget editor.
struct WidgetStyle {
    /// Catalogue key of the style's name.
    QString TitleKey;
    std::function<bool(SettingsStore&)> IsCurrent;
    std::function<void(SettingsStore&)> Apply;
};

/// A style kept in the `Style` field of the widget's settings record under `key`.
template <class Settings, class Style>
WidgetStyle StoredStyle(const QString& titleKey, const QString& key, Style style)
{
    return {titleKey, [key, style](SettingsStore& store) { return store.Get<Settings>(key).Style == style; },
            [key, style](SettingsStore& store) {
                store.Edit<Settings>(key, [style](Settings& settings) { settings.Style = style; });
            }};
}

/// What a feature registers for one widget. Views are new elements that the caller takes over.
struct WidgetDefinition {
    std::function<Element*(const WidgetContext&)> Create;
    /// Nothing: the widget panel's default width.
    std::function<double(const WidgetSizing&)> Width;
    /// The view used when the widget is alone in the row, and its size; both optional.
    std::function<Element*(const WorkspaceContext&)> StandaloneView;
    std::function<Size2(const WorkspaceContext&)> StandaloneSize;
    /// Top-level settings keys whose change makes a shown widget rebuild.
    QStringList SettingsKeys;
    std::vector<WidgetStyle> Styles;
};

} // namespace VorleQuib
