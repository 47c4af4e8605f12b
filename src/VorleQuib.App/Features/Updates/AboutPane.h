#pragma once

#include "VorleQuib.App/Settings/SettingsContext.h"

#include <vector>

namespace VorleQuib {

class Element;

/// The About section: the program's icon, name and version, the update controls and status, and the links to
/// what's new, the support mailbox and the privacy policy (a link whose address this build lacks is left out).
namespace AboutPane {

std::vector<Element*> Build(const SettingsContext& context);

/// The build's addresses; empty when the build has none.
QString SupportMailbox();
QString PrivacyPolicyAddress();

} // namespace AboutPane
} // namespace VorleQuib
