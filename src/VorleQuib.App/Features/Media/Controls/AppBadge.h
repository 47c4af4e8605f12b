#pragma once

#include "VorleQuib.Ui/Controls/Image.h"

#include <QString>

namespace VorleQuib {

/// The playing application's icon overhanging the bottom-right corner of the artwork. Collapsed until an icon
/// arrives; an answer for an application that is no longer shown is dropped.
class AppBadge : public ElementOf<AppBadge, ImageBase> {
public:
    AppBadge(double side, double overhang);

    /// Shows the icon of `appId`, or nothing for an empty one. The same id again changes nothing.
    void Show(const QString& appId);
    const QString& AppId() const { return appId_; }

private:
    QString appId_;
};

} // namespace VorleQuib
