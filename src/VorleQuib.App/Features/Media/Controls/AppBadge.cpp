/*
 * Shows an application's icon once it has been fetched, and stays collapsed until then.
 */
#include "VorleQuib.App/Features/Media/Controls/AppBadge.h"

#include "VorleQuib.App/Features/Media/Mixer/AppIcons.h"

namespace VorleQuib {

AppBadge::AppBadge(double side, double overhang)
{
    SetWidth(side);
    SetHeight(side);
    SetMargin({0, 0, -overhang, -overhang});
    SetHitTestVisible(false);
    SetHorizontalAlignment(HorizontalAlignment::Right);
    SetVerticalAlignment(VerticalAlignment::Bottom);
    SetCollapsed(true);
}

void AppBadge::Show(const QString& appId)
{
    if (appId == appId_)
        return;
    appId_ = appId;
    // Hides the previous application's icon while the new one is on its way. A null answer leaves
    // the badge collapsed, and the same id is not asked for again until another id has been shown.
    SetCollapsed(true);
    if (appId.isEmpty())
        return;
    AppIcons::ForAppId(appId)->Then(*this, [this, appId](const QImage& icon) {
        if (appId != appId_ || icon.isNull())
            return;
        SetSource(icon);
        SetCollapsed(false);
    });
}

} // namespace VorleQuib
