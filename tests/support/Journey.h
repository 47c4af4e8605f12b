#pragma once

#include "support/Accessibility.h"
#include "support/Support.h"

#include <QImage>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace VorleQuib {

struct JourneyOptions {
    /// Empty for the program itself (Journey::AppProgram()).
    QString Program;
    QStringList Arguments;
    /// Added to what the program inherits from the throw-away desktop.
    QMap<QString, QString> Environment;
    /// The display scale the program starts with; empty keeps the desktop's.
    std::optional<double> Scale;
    /// Starts the program again on the files of an earlier journey (its DataHome()), which must outlive this
    /// one; empty for a fresh data folder.
    QString DataHome;
    /// A second program started beside the one under test. It leaves the data folder as it is: under Wine every
    /// program of the prefix has the same one, which clearing would empty under the program under test.
    bool Beside = false;
    /// Lets the first-run tour open as it does for a new user. Other journeys of the program start as a user
    /// who has been through it: the tour's window would stand in front of what they try.
    bool FirstRun = false;
};

/// Drives one run of a whole program on the throw-away desktop as a person would: it starts the program with a
/// fresh data folder, finds elements by their accessible names, moves, clicks and types through the X server,
/// waits for conditions, takes screenshots and reads the program's log. Ending the journey ends the program and
/// every process it started. Its operations throw when what they need does not come about; the test then fails
/// with that text.
///
/// Under Wine (VORLEQUIB_JOURNEY_SYSTEM=windows) it runs the Windows build of the same program, and reads the
/// elements from the list that the program writes to the file named by VORLEQUIB_ACCESSIBLE_ELEMENTS, since no
/// accessibility client under Wine can read them (docs/platforms.md).
class Journey {
public:
    explicit Journey(JourneyOptions options = {});
    ~Journey();
    Journey(const Journey&) = delete;
    Journey& operator=(const Journey&) = delete;

    static bool UnderWine();
    /// build/PRESET/app/VorleQuib of the build that this journey belongs to, or
    /// build/windows/app/VorleQuib.exe.
    static QString AppProgram();
    /// A program of build/PRESET/test-programs ("NAME.exe" of the Windows build under Wine).
    static QString TestProgram(const QString& name);
    /// A path of this machine as the program names it: under Wine the Unix tree is the drive Z:.
    static QString ProgramPath(const QString& path);
    /// A path that the program named, as this process reaches it: under Wine Z: is the Unix tree and C: the
    /// prefix's drive.
    static QString ReachablePath(const QString& path);

    /// The program's data folder (the folder that holds "settings.json" and "logs").
    QString DataFolder() const;
    /// What the program is told is the user's data folder; it holds DataFolder() on Linux.
    QString DataHome() const { return dataHome_; }
    bool IsRunning() const;
    /// The running program's process id (under Wine, that of the process that Wine runs it in).
    qint64 ProcessId() const { return pid_; }
    /// Waits for the program to end by itself and returns its exit code.
    int WaitForExit(Seconds patience = 20s);
    /// Starts another copy of the program with the same data folder and environment, and returns its exit code
    /// once it ended by itself; throws when it is still running after `patience`.
    int RunAgain(const QStringList& arguments, Seconds patience = 20s);
    /// Where the program's icon in the notification area is, once it is there.
    std::optional<QPoint> TrayIcon(Seconds patience = 20s);
    /// Opens the menu of the program's icon at `icon`: a right click on it, or under Wine, whose notification
    /// area passes no click on, the message that the area sends for one, after which it waits for the menu.
    /// False when it could not be asked or did not open.
    bool OpenTrayMenu(QPoint icon);
    /// Chooses "Settings…", the first entry of the notification-area icon's menu. The menu is of the system's
    /// kind and names nothing to assistive technology here: it is found on the screen. Throws when it does not
    /// open or close.
    void ChooseSettingsFromTrayMenu();
    /// Chooses an entry of that menu, counting entries from 1 without the separators: 3 is Pause or Resume, 4
    /// Launch at login. Throws when the menu does not open or close.
    void ChooseFromTrayMenu(int entry);
    /// From now on, looks for elements and the notification-area icon in this process instead, such as the copy
    /// that an update started: it is no child of the journey's, and ending the journey does not end it.
    void Watch(qint64 processId) { watched_ = processId; }

    // Elements.
    std::vector<AccessibleElement> Elements();
    /// Waits until an element with this accessible name is on the screen.
    std::optional<AccessibleElement> Find(const QString& name, Seconds patience = 20s);
    /// Find, or throws.
    AccessibleElement Get(const QString& name, Seconds patience = 20s);
    /// Waits until no element has this name.
    bool WaitUntilGone(const QString& name, Seconds patience = 20s);

    // Real input, through the X server's test extension.
    void MoveTo(QPoint point);
    /// Rests the pointer on `point`, coming from a little above and to the left a moment later, as a hand does:
    /// under Wine a window is not told of a pointer that jumps into it, so it would never know it is pointed
    /// at.
    void PointAt(QPoint point);
    void Click(QPoint point);
    void Click(const QString& name);
    /// Presses the element as a screen reader does, through the accessibility bus, with no pointer. Under Wine,
    /// where the program lists its elements in a file and no bus reaches it, it clicks the element instead.
    void Press(const QString& name);
    /// The chord the program registered for a workspace, as `Keys` takes it ("Ctrl + Shift + 4" becomes
    /// "ctrl+shift+4"): a workspace's place among them depends on which features the build holds. Throws when
    /// the program registered none for it.
    QString WorkspaceChord(const QString& workspace) const;
    /// Clicks each point in turn, as quickly as a hand can.
    void ClickInTurn(const std::vector<QPoint>& points);
    /// Presses the left button at `from`, moves to `to` in `steps` even moves, each waited for, and releases
    /// there, as a hand drags.
    void Drag(QPoint from, QPoint to, int steps = 12);
    /// A drag in parts, for what must be looked at on the way: presses at `from` and moves to `to` in even
    /// steps, leaving the button down until Release.
    void PressAndMove(QPoint from, QPoint to, int steps = 12);
    void Release();
    void DoubleClick(const QString& name);
    void DoubleClick(QPoint point);
    void RightClick(const QString& name);
    /// At a point where no element is named, such as an icon in the notification area.
    void RightClick(QPoint point);
    /// Wheel clicks over the point: positive scrolls down.
    void Scroll(QPoint point, int clicks);
    /// Key chords in the X server's names, such as "ctrl+shift+a", "Escape" or "Return".
    void Keys(const QString& chords);
    /// Holds keys down ("ctrl"), until they are let go.
    void HoldKeys(const QString& keys);
    void ReleaseKeys(const QString& keys);
    /// Types the text into whatever has the keyboard. Under Wine only ASCII.
    void Type(const QString& text);
    /// Waits until the X server's keyboard focus is on a window of the program. Under Wine the program learns
    /// that it is in front before Wine has moved the focus, and keys typed in between go to the window that had
    /// it.
    bool WaitForKeyboard(Seconds patience = 20s);

    /// Turns the event loop until the condition holds; false after `patience`.
    bool WaitFor(const std::function<bool()>& condition, Seconds patience = 20s);

    /// The whole screen, also saved as build/PRESET/screenshots/SUITE.TEST/NAME.png. Returns the picture.
    QImage Screenshot(const QString& name);
    QString ScreenshotPath(const QString& name) const;

    /// The lines of the program's log so far, without their times.
    QStringList Log() const;
    bool WaitForLog(const QString& text, Seconds patience = 20s);

    /// Ends the program and every process that it started. Unless VORLEQUIB_JOURNEY_QUIT_CHECK=0 it also fails
    /// the test, saying what it saw, unless the program quit cleanly: the program itself with exit status 0,
    /// within a few seconds of being asked (on Linux by the signal that ends a session; under Wine, where a
    /// signal reaches Wine and not the program, by the program's own quit request), and no report in the error
    /// output of it or its children: the sanitizers' on Linux, Wine's of an exception nothing caught, and Qt's
    /// of painting with no surface.
    void End();
    /// The journey ends the program on purpose in another way, such as a kill, a crash or the loss of its
    /// display: End does not hold it to a clean quit. `reason` says why, for the test's output.
    void EndsUncleanly(const QString& reason) { uncleanEnd_ = reason; }

private:
    void Start();
    /// The program itself rather than a stage beside it.
    bool IsTheProgram() const;
    static bool ChecksQuit();
    /// Asks the running program to end; true when it was asked to quit in order rather than ended at once.
    bool AskToQuit();
    /// Fails the test when the program that End saw finish did not quit cleanly; its exit is looked at only
    /// when it ended by itself or was asked to quit in order.
    void CheckQuit(bool endedInOrder);
    QProcessEnvironment Environment() const;
    /// The program and its arguments as they are started (through wine under Wine).
    std::pair<QString, QStringList> Command(const QStringList& arguments) const;
    void Input(const QStringList& arguments);
    bool WindowIsShown() const;
    /// Opens the notification-area icon's menu and returns the point of its top edge in a column beside the
    /// screen's corner; throws when it does not open.
    QPoint ShowTrayMenu();
    /// Whether a menu shows in that corner, and where its top edge is.
    std::optional<int> TrayMenuTop();
    /// Ends every process that still carries this journey's mark, and waits until they are gone.
    void EndMarkedProcesses();

    JourneyOptions options_;
    QTemporaryDir folder_;
    QString dataHome_;
    QProcess process_;
    qint64 pid_ = 0;
    std::optional<qint64> watched_;
    std::optional<QString> uncleanEnd_;
    /// What the program and its children wrote to the error channel, when End checks the quit.
    QString errorOutput_;
    double scale_ = 1;
    std::unique_ptr<AtSpiReader> reader_;
};

} // namespace VorleQuib
