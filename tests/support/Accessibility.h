#pragma once

#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace VorleQuib {

/// An element of a running program as the system's accessibility interface shows it.
struct AccessibleElement {
    QString Name;
    /// The role's name as the accessibility interface gives it, such as "push button".
    QString Role;
    /// On the screen, in the X server's pixels.
    QRect Bounds;
    /// What an editable element holds (a text box, the terminal's screen).
    QString Value;
    /// Where the accessibility bus holds it, for pressing it there; empty where the elements come from
    /// elsewhere.
    QString Service, Path;

    QPoint Centre() const { return Bounds.center(); }
};

/// Reads the accessible elements of the process `pid` through AT-SPI, on the accessibility bus of the session
/// bus that this process sees.
class AtSpiReader {
public:
    AtSpiReader();
    ~AtSpiReader();

    /// Empty while the program has not (yet) published its elements.
    std::vector<AccessibleElement> Elements(qint64 pid);
    /// Does the element's first action, a press, as a screen reader does; false when the program refused it or
    /// did not answer.
    bool Press(const AccessibleElement& element);

private:
    QString connection_;
};

} // namespace VorleQuib
