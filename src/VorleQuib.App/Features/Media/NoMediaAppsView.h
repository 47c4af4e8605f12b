#pragma once

#include "VorleQuib.Ui/Layout/StackPanel.h"

namespace VorleQuib {

/// Shown while nothing plays: offers to start the music application, when it is installed, or to open videos
/// in the browser.
class NoMediaAppsView : public StackPanel {
public:
    NoMediaAppsView();

    /// The name of the video site's home page in the table of service addresses.
    static inline const QString VideoHomePage = QStringLiteral("videoHomePage");

    /// Starts a program or opens a web address through the shell; a refusal is logged.
    static void Open(const QString& target);
};

} // namespace VorleQuib
