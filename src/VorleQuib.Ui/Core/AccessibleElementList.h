#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace VorleQuib {

/// Keeps a list of the program's named accessible elements in a file, for journeys under Wine, where no
/// accessibility client can ask the program itself. One line per element: name, role, then left, top, width and
/// height on the screen in device pixels, then its value (what a text box or a screen holds), separated by
/// tabs; in the name and the value backslash, tab and line break are written as \\, \t and \n. The file is
/// replaced whole whenever the list changes.
class AccessibleElementList : public QObject {
public:
    /// Does nothing unless VORLEQUIB_ACCESSIBLE_ELEMENTS names the file.
    explicit AccessibleElementList(QObject* parent);

private:
    void Write();

    QString path_;
    QByteArray written_;
    QTimer timer_;
};

} // namespace VorleQuib
