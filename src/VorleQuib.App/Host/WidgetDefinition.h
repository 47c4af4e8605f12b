#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"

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
