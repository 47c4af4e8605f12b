#pragma once

#include "VorleQuib.Platform/KeyboardCapture/KeyboardCapture.h"

#include <QPoint>

/// What each system's back end does for keyboard capture: it installs the hooks (or grabs) and reports what
/// they see to CaptureEvents.
namespace VorleQuib::KeyboardHooks {

/// Both hooks; the system's error when the keyboard's could not be installed. A missing mouse hook is
/// tolerated.
std::optional<QString> Install();
void Remove();

/// The program in front, for the log: "firefox pid 4242, elevated: no".
QString DescribeForeground();
/// "yes", "no", "?" or "denied (5)" for this process.
QString OwnElevation();
bool BlockedByElevation();

} // namespace VorleQuib::KeyboardHooks

/// What the hooks report, on the UI thread.
namespace VorleQuib::CaptureEvents {

bool IsOn();
void KeyReached();
/// Counts the key, stamps the time and hands it to the owner.
void Deliver(const CapturedKey& key);
/// Ends capture and then tells the owner.
void EndByItself();
/// A press of a mouse button at `point`, in the screen's pixels.
void Pressed(QPoint point);

} // namespace VorleQuib::CaptureEvents
