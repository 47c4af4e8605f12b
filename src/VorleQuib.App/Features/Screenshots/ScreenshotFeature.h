#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"
#include "VorleQuib.Ui/Core/Geometry.h"

#include <functional>

namespace VorleQuib {

class Element;
class FeatureHost;
class IVorleHost;
struct SettingsContext;

/// The screenshot widget with its styles and options, the "screenshots" gallery route, and the Screenshots
/// folder's library and result card while the program runs.
class ScreenshotFeature : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;

    static void BuildSettings(const SettingsContext& context, const std::function<void(Element*)>& add);
};

/// The full-panel route of the recent screenshots.
namespace ScreenshotGallery {

inline const QString Route = QStringLiteral("screenshots");
inline constexpr Thickness Padding{14, 8, 14, 8};

void Register(FeatureHost& host);
/// Lists the folder afresh and opens the route on the window's widget page.
void Show(IVorleHost& window);

} // namespace ScreenshotGallery
} // namespace VorleQuib
