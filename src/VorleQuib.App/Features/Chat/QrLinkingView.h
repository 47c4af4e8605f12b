#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace VorleQuib {

class Element;
class Path;

/// What the account panel shows while the phone is being linked: the pairing code as a QR symbol, the steps on
/// the phone, and a cancel button.
namespace QrLinkingView {

/// The code is nothing until the bridge sends the first one.
Element* Pairing(const std::optional<QString>& code, std::function<void()> cancel);

/// The symbol within about size × size, each row's dark runs one rectangle; nothing when it cannot be made.
Path* QrCode(const QString& code, double size);

} // namespace QrLinkingView

} // namespace VorleQuib
