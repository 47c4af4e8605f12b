#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"
#include "VorleQuib.Core/Todos/TodoListWidgetSettings.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

#include <functional>

namespace VorleQuib {

struct SettingsContext;

/// The to-do widget of the widget row and its options card. The database and the store are made on first use.
class TodosFeature : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;

    /// The rows of the options card, handed to `add` one at a time.
    static void BuildSettings(const SettingsContext& context, const std::function<void(Element*)>& add);
};

/// The five colours of the completion activity, the chosen one ringed and checked.
class ColorSwatches : public StackPanel {
public:
    ColorSwatches(TodoActivityCompletionColor selected,
                  std::function<void(TodoActivityCompletionColor)> changed);

    void Build();
    TodoActivityCompletionColor Selected() const { return selected_; }

private:
    TodoActivityCompletionColor selected_;
    std::function<void(TodoActivityCompletionColor)> changed_;
};

} // namespace VorleQuib
