#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Popups/Flyout.h"

#include <QMetaObject>
#include <QPointer>

namespace VorleQuib {

class StackPanel;

/// The meters' tile in the widget row: the share left of the one limit the settings choose, as a ring beside
/// the provider's mark and name, or a hint when there is none. A click opens the details, refreshes or does
/// nothing. While visible it is a viewer of the meters and follows the store.
class AIUsageWidget : public Grid, public IVorleVisibility {
public:
    explicit AIUsageWidget(const WidgetContext& context);
    ~AIUsageWidget() override;

    void OnVisibleChanged(bool visible) override;
    void Click();
    void ShowDetails();
    void Render();

    bool IsShowingDetails() const { return flyout_ != nullptr; }

private:
    WidgetContext context_;
    StackPanel* content_;
    QPointer<Flyout> flyout_;
    bool visible_ = false;
    QMetaObject::Connection changed_;
};

} // namespace VorleQuib
