#include "support/Journey.h"

#include "VorleQuib.Core/Basics/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace VorleQuib {
namespace {

[[noreturn]] void Fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

/// build/PRESET of the build that holds this test program.
QString OwnBuildFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/..");
}

/// The Windows build beside this one.
QString WindowsBuildFolder()
{
    return QDir::cleanPath(OwnBuildFolder() + "/../windows");
}

/// The variable that marks the processes of one journey: whatever the program starts inherits it, also a copy
/// that a launcher starts and that Wine gives a session of its own, out of reach of the session's end.
constexpr char MarkVariable[] = "VORLEQUIB_JOURNEY_MARK";

/// The processes of this machine whose environment holds `entry` ("NAME=VALUE"), by id.
QStringList ProcessesCarrying(const QByteArray& entry)
{
    QStringList found;
    const QString own = QString::number(QCoreApplication::applicationPid());
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid == own || !pid.front().isDigit() || ProcessEnded(pid))
            continue;
        QFile environ("/proc/" + pid + "/environ");
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(entry))
            found << pid;
    }
    return found;
}

/// The command line of a process, its arguments parted by spaces.
QString CommandLineOf(const QString& pid)
{
    QFile file("/proc/" + pid + "/cmdline");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll().replace('\0', ' ')).trimmed();
}

/// How a program under Wine names a file of this system.
QString WindowsPath(const QString& path)
{
    return "Z:" + QDir::toNativeSeparators(path);
}

int Run(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        Fail(QString("cannot start %1; is it installed (tools/packages/desktop.txt)?").arg(program));
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        Fail(QString("%1 %2 did not finish").arg(program, arguments.join(' ')));
    return process.exitCode();
}

/// A value of the program's element list: \\, \t and \n stand for a backslash, a tab and a line break.
QString Unescaped(const QByteArray& value)
{
    QByteArray text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char next = value[++i];
        text += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    }
    return QString::fromUtf8(text);
}

QString TestName()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    return test ? QString("%1.%2").arg(test->test_suite_name(), test->name()) : QString("outside-tests");
}

} // namespace

Journey::Journey(JourneyOptions options) : options_(std::move(options))
{
    if (!qEnvironmentVariableIsSet("VORLEQUIB_DESKTOP"))
        Fail("journeys run only on a throw-away desktop (tools/desktop)");
    if (options_.Program.isEmpty())
        options_.Program = AppProgram();
    if (!QFileInfo(options_.Program).isFile())
        Fail(QString("there is no %1; build it first (./test%2)")
                 .arg(options_.Program, UnderWine() ? " --windows" : ""));
    Start();
}

Journey::~Journey()
{
    End();
}

bool Journey::UnderWine()
{
    return qEnvironmentVariable("VORLEQUIB_JOURNEY_SYSTEM") == "windows";
}

QString Journey::AppProgram()
{
    return UnderWine() ? WindowsBuildFolder() + "/app/VorleQuib.exe" : OwnBuildFolder() + "/app/VorleQuib";
}

QString Journey::TestProgram(const QString& name)
{
    return UnderWine() ? WindowsBuildFolder() + "/test-programs/" + name + ".exe"
                       : OwnBuildFolder() + "/test-programs/" + name;
}

QString Journey::ProgramPath(const QString& path)
{
    return UnderWine() ? WindowsPath(path) : path;
}

QString Journey::ReachablePath(const QString& path)
{
    if (!UnderWine())
        return path;
    const QString unix = QString(path).replace('\\', '/');
    if (unix.startsWith("C:/", Qt::CaseInsensitive))
        return qEnvironmentVariable("WINEPREFIX") + "/drive_c/" + unix.mid(3);
    return unix.startsWith("Z:/", Qt::CaseInsensitive) ? unix.mid(2) : unix;
}

QString Journey::DataFolder() const
{
    if (!UnderWine())
        return dataHome_ + "/VorleQuib";
    return qEnvironmentVariable("WINEPREFIX") + "/drive_c/users/" + qEnvironmentVariable("USER") +
           "/AppData/Local/VorleQuib";
}

namespace {

/// Records in the settings document that the tour was completed, keeping everything else as it is. A new
/// document also gets the layout that a first start chooses.
void MarkTourSeen(const QString& folder)
{
    QFile file(folder + "/settings.json");
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    file.close();
    if (bytes.contains("\"onboardingCompleted\""))
        return;
    const qsizetype brace = bytes.indexOf('{');
    if (bytes.trimmed().isEmpty() || bytes.trimmed() == "{}")
        bytes = R"({"onboardingCompleted": true, "generalSettings": {"layoutStyle": "pill"}})";
    else if (brace >= 0)
        bytes.insert(brace + 1, R"("onboardingCompleted": true,)");
    else
        return;
    QDir().mkpath(folder);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        Fail("cannot write " + file.fileName());
}

} // namespace

void Journey::Start()
{
    if (!folder_.isValid())
        Fail("cannot make a temporary folder");
    if (options_.DataHome.isEmpty()) {
        dataHome_ = folder_.filePath("data");
        if (!options_.Beside)
            QDir(DataFolder()).removeRecursively();
        QDir().mkpath(dataHome_);
    } else {
        dataHome_ = options_.DataHome;
    }

    // The stages keep no tour.
    if (IsTheProgram() && !options_.FirstRun && !options_.Beside)
        MarkTourSeen(DataFolder());

    // Every start sets the scale, so that one journey's scale does not carry over to the next.
    scale_ = options_.Scale.value_or(qEnvironmentVariable("VORLEQUIB_DESKTOP_SCALE", "1").toDouble());
    {
        const int dpi = int(scale_ * 96 + 0.5);
        if (UnderWine())
            Run("wine", {"reg", "add", R"(HKCU\Control Panel\Desktop)", "/v", "LogPixels", "/t", "REG_DWORD",
                         "/d", QString::number(dpi), "/f"});
        else
            Run("xrdb", {"-merge", "-"}, "Xft.dpi: " + QByteArray::number(dpi) + "\n");
    }

    const auto [program, arguments] = Command(options_.Arguments);
    process_.setProcessEnvironment(Environment());
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    // Kept in a file to be read once it ended: a pipe that is not read while the journey waits would stall the
    // program.
    if (ChecksQuit()) {
        errorOutput_ = folder_.filePath("error-output.txt");
        process_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        process_.setStandardErrorFile(errorOutput_);
    }
    // A session of its own, so that ending it reaches every process it started.
    process_.setChildProcessModifier([] { ::setsid(); });
    process_.start(program, arguments);
    if (!process_.waitForStarted(10000))
        Fail(QString("cannot start %1: %2").arg(program, process_.errorString()));
    pid_ = process_.processId();
}

QProcessEnvironment Journey::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", dataHome_);
    environment.insert(MarkVariable, folder_.path());
    if (UnderWine())
        environment.insert("VORLEQUIB_ACCESSIBLE_ELEMENTS", WindowsPath(folder_.filePath("elements.tsv")));
    for (auto [name, value] : options_.Environment.asKeyValueRange())
        environment.insert(name, value);
    return environment;
}

std::pair<QString, QStringList> Journey::Command(const QStringList& arguments) const
{
    if (!UnderWine())
        return {options_.Program, arguments};
    return {"wine", QStringList{options_.Program} + arguments};
}

int Journey::RunAgain(const QStringList& arguments, Seconds patience)
{
    const auto [program, all] = Command(arguments);
    QProcess copy;
    copy.setProcessEnvironment(Environment());
    copy.setProcessChannelMode(QProcess::ForwardedChannels);
    copy.start(program, all);
    if (!copy.waitForStarted(10000))
        Fail(QString("cannot start %1: %2").arg(program, copy.errorString()));
    if (!WaitFor([&copy] { return copy.state() == QProcess::NotRunning; }, patience)) {
        copy.kill();
        copy.waitForFinished(5000);
        Fail("the second copy did not end by itself");
    }
    return copy.exitCode();
}

std::optional<QPoint> Journey::TrayIcon(Seconds patience)
{
    std::optional<QPoint> found;
    WaitFor(
        [&] {
            QProcess check;
            QStringList arguments{QDir::cleanPath(OwnBuildFolder() + "/../../tools/lib/xcheck.py"), "tray-icon",
                                  QString::number(watched_.value_or(pid_))};
            // Wine's explorer docks the icons of the programs under it.
            if (UnderWine())
                arguments.append("explorer.exe");
            check.start("/usr/bin/python3", arguments);
            check.waitForFinished(10000);
            const QStringList position = QString::fromUtf8(check.readAllStandardOutput()).split(' ');
            if (check.exitCode() == 0 && position.size() == 2)
                found = QPoint(position[0].toInt(), position[1].trimmed().toInt());
            return found.has_value();
        },
        patience);
    return found;
}

bool Journey::OpenTrayMenu(QPoint icon)
{
    if (!UnderWine()) {
        RightClick(icon);
        return true;
    }
    // The menu opens below and beside the icon, in the corner of the screen.
    const QPoint inside = icon + QPoint(icon.x() > 100 ? -60 : 60, 60);
    const QColor before = Screenshot("tray-menu-asked").pixelColor(inside);
    QProcess request;
    request.setProcessEnvironment(Environment());
    request.start("wine",
                  {TestProgram("TrayMenuRequest"), QString::number(icon.x()), QString::number(icon.y())});
    if (!request.waitForFinished(30000) || request.exitStatus() != QProcess::NormalExit ||
        request.exitCode() != 0)
        return false;
    return WaitFor([&] { return Screenshot("tray-menu-asked").pixelColor(inside) != before; }, 5s);
}

std::optional<int> Journey::TrayMenuTop()
{
    // The menu opens in the screen's top right corner: it is the dark area that comes in the column beside the
    // corner.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int column = screen.right() - int(40 * scale_);
    const int from = screen.top() + 2;
    const QImage picture = Screenshot("menu");
    for (int y = from; y < from + int(80 * scale_); ++y) {
        if (picture.pixelColor(column, y).lightness() < 60)
            return y;
    }
    return std::nullopt;
}

QPoint Journey::ShowTrayMenu()
{
    const std::optional<QPoint> icon = TrayIcon();
    if (!icon)
        Fail("no icon in the notification area");
    // Under Wine, whose notification area passes no click on to the icon, as the area asks for the menu. A busy
    // machine was seen to drop that request now and then: it is made again, up to three times in all.
    std::optional<int> top;
    for (int attempt = 1; attempt <= (UnderWine() ? 3 : 1) && !top; ++attempt) {
        if (UnderWine())
            OpenTrayMenu(*icon);
        else
            Click(*icon);
        WaitFor([&] { return (top = TrayMenuTop()).has_value(); }, 10s);
    }
    if (!top)
        Fail("the menu did not open");
    return {QGuiApplication::primaryScreen()->geometry().right() - int(40 * scale_), *top};
}

void Journey::ChooseSettingsFromTrayMenu()
{
    ChooseFromTrayMenu(1);
}

void Journey::ChooseFromTrayMenu(int entry)
{
    // How far below the menu's top edge the middle of each entry lies: entries are 28 high, separators 11.
    static constexpr int Offsets[] = {19, 47, 86, 114, 153};
    if (entry < 1 || entry > int(std::size(Offsets)))
        Fail("the menu has no entry " + QString::number(entry));
    // A click, since keys sent to a menu that has just opened were seen lost under Wine.
    Click(ShowTrayMenu() + QPoint(0, int(Offsets[entry - 1] * scale_)));
    if (!WaitFor([&] { return !TrayMenuTop(); }, 10s))
        Fail("the menu stayed open");
}

void Journey::End()
{
    if (pid_ == 0)
        return;
    const bool endedByItself = process_.state() == QProcess::NotRunning;
    bool askedInOrder = false;
    if (!endedByItself) {
        askedInOrder = AskToQuit();
        if (!process_.waitForFinished(askedInOrder && UnderWine() ? 20000 : 5000)) {
            ::kill(-pid_, SIGKILL);
            process_.waitForFinished(5000);
        }
    }
    // Children that outlived the program itself.
    ::kill(-pid_, SIGKILL);
    EndMarkedProcesses();
    pid_ = 0;
    if (ChecksQuit())
        CheckQuit(endedByItself || askedInOrder);
}

void Journey::EndMarkedProcesses()
{
    const QByteArray mark = QByteArray(MarkVariable) + "=" + folder_.path().toLocal8Bit();
    QStringList left = ProcessesCarrying(mark);
    for (const QString& pid : left) {
        std::cerr << "journey: ending " << CommandLineOf(pid).toStdString() << " (" << pid.toStdString()
                  << "), which outlived the journey's program\n";
        ::kill(pid.toInt(), SIGKILL);
    }
    QElapsedTimer waited;
    waited.start();
    while (!left.isEmpty() && waited.elapsed() < 10000) {
        left.removeIf([](const QString& pid) { return ProcessEnded(pid); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!left.isEmpty())
        std::cerr << "journey: " << left.join(", ").toStdString() << " still running 10 s after the kill\n";
}

bool Journey::AskToQuit()
{
    // On Linux the signal is the session's end, which the program quits on in order. Under Wine it reaches
    // Wine, which ends the process at once: the program itself is asked instead, as another process may ask it,
    // when the quit is checked. A second copy of the program beside it would take the request for itself.
    if (!UnderWine() || !ChecksQuit() || !IsTheProgram() || options_.Beside) {
        ::kill(-pid_, SIGTERM);
        return !UnderWine();
    }
    QProcess request;
    request.setProcessEnvironment(Environment());
    request.start("wine", {TestProgram("QuitRequestSender")});
    const bool asked = request.waitForFinished(30000) && request.exitStatus() == QProcess::NormalExit &&
                       request.exitCode() == 0;
    if (!asked)
        ::kill(-pid_, SIGTERM);
    return asked;
}

bool Journey::IsTheProgram() const
{
    // A copy of it elsewhere too, such as an installed one.
    return QFileInfo(options_.Program).fileName() == QFileInfo(AppProgram()).fileName();
}

bool Journey::ChecksQuit()
{
    return qEnvironmentVariable("VORLEQUIB_JOURNEY_QUIT_CHECK") != "0";
}

namespace {

/// What a program's error output holds only when something went wrong, and what it means.
struct FaultMarker {
    const char* Text;
    const char* Meaning;
};

/// The dev build's sanitizers report on Linux. The Windows build has none; Wine itself reports an exception
/// that nothing in the program caught.
constexpr FaultMarker LinuxMarkers[] = {
    {"runtime error", "the sanitizers reported at least one fault"},
    {"AddressSanitizer", "the sanitizers reported at least one fault"},
    {"LeakSanitizer", "the sanitizers reported at least one fault"},
};
constexpr FaultMarker WineMarkers[] = {
    {"wine: Unhandled", "Wine reported an exception that the program did not catch"},
};
/// Qt's word that something painted where no painting can happen, such as into a window being taken down.
constexpr FaultMarker PaintingMarkers[] = {
    {"Cannot render with an inactive painter", "Qt was asked to paint with no surface to paint on"},
    {"Paint device returned engine == 0", "Qt was asked to paint with no surface to paint on"},
};

} // namespace

void Journey::CheckQuit(bool endedInOrder)
{
    QFile file(errorOutput_);
    const QString output = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    // Shown as it would have been without the check.
    std::cerr << output.toStdString() << std::flush;
    if (uncleanEnd_) {
        std::cerr << "journey: the program was ended on purpose (" << uncleanEnd_->toStdString()
                  << "); its quit is not checked\n";
        return;
    }
    QStringList faults;
    const auto look = [&](const auto& markers) {
        for (const FaultMarker& marker : markers)
            if (output.contains(QLatin1String(marker.Text)))
                faults << QString("%1 (\"%2\")").arg(marker.Meaning, marker.Text);
    };
    if (UnderWine())
        look(WineMarkers);
    else
        look(LinuxMarkers);
    look(PaintingMarkers);
    // A program that Wine ended at once says nothing of its quit.
    if (IsTheProgram() && endedInOrder) {
        if (process_.exitStatus() != QProcess::NormalExit)
            faults << "the program crashed, or did not end in time and was killed: " + process_.errorString();
        else if (process_.exitCode() != 0)
            faults << QString("the program quit with status %1").arg(process_.exitCode());
    }
    if (faults.isEmpty())
        return;
    // The end of the error output holds the report or the last words before the fault.
    const QStringList lines = output.split('\n');
    const QString tail = lines.mid(std::max<qsizetype>(0, lines.size() - 60)).join('\n');
    ADD_FAILURE() << "the program did not quit cleanly: " << faults.join("; ").toStdString()
                  << "\nthe end of its error output:\n"
                  << tail.toStdString();
}

bool Journey::IsRunning() const
{
    return process_.state() != QProcess::NotRunning;
}

int Journey::WaitForExit(Seconds patience)
{
    if (!WaitFor([this] { return !IsRunning(); }, patience))
        Fail("the program did not end");
    return process_.exitCode();
}

std::vector<AccessibleElement> Journey::Elements()
{
    if (!UnderWine()) {
        if (!reader_)
            reader_ = std::make_unique<AtSpiReader>();
        // Qt 6.4 gives positions in its device-independent pixels; input goes to the X server's pixels.
        std::vector<AccessibleElement> elements = reader_->Elements(watched_.value_or(pid_));
        for (AccessibleElement& element : elements)
            element.Bounds =
                QRectF(QPointF(element.Bounds.topLeft()) * scale_, QSizeF(element.Bounds.size()) * scale_)
                    .toRect();
        return elements;
    }
    std::vector<AccessibleElement> elements;
    QByteArray list;
    try {
        list = Files::Read(folder_.filePath("elements.tsv")).value_or(QByteArray());
    } catch (const std::exception&) {
        // Read while the program replaced it; the next look finds the new list.
        return elements;
    }
    for (const QByteArray& line : list.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 7)
            elements.push_back(
                {Unescaped(fields[0]), QString::fromUtf8(fields[1]),
                 QRect(fields[2].toInt(), fields[3].toInt(), fields[4].toInt(), fields[5].toInt()),
                 Unescaped(fields[6])});
    }
    return elements;
}

std::optional<AccessibleElement> Journey::Find(const QString& name, Seconds patience)
{
    // Found is where two looks in a row agree, so that a window that is still being placed is not clicked.
    // Under Wine the looks read the list that the program writes every 100 ms, so two of them agree at once,
    // also while the panel still springs open there (for more than a second): the element must stay put over
    // several of those lists.
    std::optional<AccessibleElement> found, previous;
    QElapsedTimer steady;
    WaitFor(
        [&] {
            previous = std::exchange(found, std::nullopt);
            for (const AccessibleElement& element : Elements())
                if (element.Name == name && !element.Bounds.isEmpty())
                    found = element;
            const bool agree = found && previous && found->Bounds == previous->Bounds;
            if (!agree || !steady.isValid())
                steady.start();
            return agree && WindowIsShown() && (!UnderWine() || steady.elapsed() >= 250);
        },
        patience);
    return found && previous && found->Bounds == previous->Bounds ? found : std::nullopt;
}

AccessibleElement Journey::Get(const QString& name, Seconds patience)
{
    if (auto element = Find(name, patience))
        return *element;
    QStringList names;
    for (const AccessibleElement& element : Elements())
        names += element.Name;
    Fail(QString("no element named \"%1\" came up; there are: %2").arg(name, names.join(", ")));
}

bool Journey::WindowIsShown() const
{
    if (!UnderWine())
        return true;
    // Under Wine the program may list a window before the X server shows it. Wine names its windows' class
    // after the program file.
    QProcess search;
    search.start("xdotool", {"search", "--onlyvisible", "--class", QFileInfo(options_.Program).fileName()});
    search.waitForFinished(10000);
    return search.exitCode() == 0;
}

bool Journey::WaitUntilGone(const QString& name, Seconds patience)
{
    return WaitFor(
        [&] {
            const auto elements = Elements();
            return std::none_of(elements.begin(), elements.end(),
                                [&](const AccessibleElement& element) { return element.Name == name; });
        },
        patience);
}

void Journey::Input(const QStringList& arguments)
{
    if (Run("xdotool", arguments) != 0)
        Fail("xdotool " + arguments.join(' ') + " failed");
}

void Journey::MoveTo(QPoint point)
{
    Input({"mousemove", "--sync", QString::number(point.x()), QString::number(point.y())});
}

void Journey::PointAt(QPoint point)
{
    MoveTo(point - QPoint(6, 6));
    QElapsedTimer moment;
    moment.start();
    WaitFor([&] { return moment.elapsed() >= 300; });
    MoveTo(point);
}

void Journey::Click(QPoint point)
{
    MoveTo(point);
    Input({"click", "1"});
}

QString Journey::WorkspaceChord(const QString& workspace) const
{
    const QRegularExpression pattern(
        QStringLiteral("[ ;]%1=([^,;]+)").arg(QRegularExpression::escape(workspace)));
    for (const QString& line : Log().filter("hotkeys: registered")) {
        // What follows the first "; " are the refused and the missing ones.
        const QString registered = line.section(u';', 0, 0);
        const QRegularExpressionMatch match = pattern.match(registered);
        if (match.hasMatch())
            return match.captured(1).trimmed().toLower().remove(u' ');
    }
    throw std::runtime_error(
        ("no shortcut registered for " + workspace + ": " + Log().join('\n')).toStdString());
}

void Journey::ClickInTurn(const std::vector<QPoint>& points)
{
    // One run of the input tool for all of them: starting it for each click can take longer than a quick
    // second click may.
    QStringList arguments;
    for (const QPoint point : points)
        arguments << "mousemove"
                  << "--sync" << QString::number(point.x()) << QString::number(point.y()) << "click"
                  << "1";
    Input(arguments);
}

void Journey::Drag(QPoint from, QPoint to, int steps)
{
    PressAndMove(from, to, steps);
    Release();
}

void Journey::PressAndMove(QPoint from, QPoint to, int steps)
{
    steps = std::max(steps, 1);
    MoveTo(from);
    Input({"mousedown", "1"});
    for (int step = 1; step <= steps; ++step) {
        const QPoint point = from + (to - from) * step / steps;
        MoveTo(point);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

void Journey::Release()
{
    Input({"mouseup", "1"});
}

void Journey::Click(const QString& name)
{
    Click(Get(name).Centre());
}

void Journey::Press(const QString& name)
{
    const AccessibleElement element = Get(name);
    if (UnderWine()) {
        Click(element.Centre());
        return;
    }
    if (!reader_->Press(element))
        Fail(QString("the press of \"%1\" through the accessibility bus was refused").arg(name));
}

void Journey::DoubleClick(const QString& name)
{
    DoubleClick(Get(name).Centre());
}

void Journey::DoubleClick(QPoint point)
{
    MoveTo(point);
    Input({"click", "--repeat", "2", "1"});
}

void Journey::RightClick(const QString& name)
{
    RightClick(Get(name).Centre());
}

void Journey::RightClick(QPoint point)
{
    MoveTo(point);
    Input({"click", "3"});
}

void Journey::Scroll(QPoint point, int clicks)
{
    MoveTo(point);
    Input({"click", "--repeat", QString::number(std::abs(clicks)), clicks > 0 ? "5" : "4"});
}

void Journey::Keys(const QString& chords)
{
    Input(QStringList{"key", "--delay", "20"} + chords.split(' ', Qt::SkipEmptyParts));
}

void Journey::HoldKeys(const QString& keys)
{
    Input(QStringList{"keydown"} + keys.split(' ', Qt::SkipEmptyParts));
}

void Journey::ReleaseKeys(const QString& keys)
{
    Input(QStringList{"keyup"} + keys.split(' ', Qt::SkipEmptyParts));
}

void Journey::Type(const QString& text)
{
    // xdotool types a letter that the keyboard lacks on a spare key that it gives the letter for a moment; Wine
    // keeps its own table of keys and turns such keys into nothing or the wrong letter.
    if (UnderWine() &&
        std::any_of(text.begin(), text.end(), [](QChar letter) { return letter.unicode() >= 0x80; }))
        Fail("under Wine only letters of the keyboard (ASCII) can be typed: " + text);
    Input({"type", "--delay", "20", "--", text});
}

bool Journey::WaitForKeyboard(Seconds patience)
{
    // The window that has the focus names its process, which under Wine is the one that Wine runs the program
    // in.
    const QString program = QString::number(watched_.value_or(pid_));
    return WaitFor(
        [&] {
            QProcess focus;
            focus.start("xdotool", {"getwindowfocus", "getwindowpid"});
            focus.waitForFinished(10000);
            return focus.exitCode() == 0 &&
                   QString::fromUtf8(focus.readAllStandardOutput()).trimmed() == program;
        },
        patience);
}

bool Journey::WaitFor(const std::function<bool()>& condition, Seconds patience)
{
    return WaitUntil(condition, patience);
}

QString Journey::ScreenshotPath(const QString& name) const
{
    const QString build = QFileInfo(options_.Program).absoluteDir().absoluteFilePath("..");
    return QDir::cleanPath(build + "/screenshots/" + TestName() + "/" + name + ".png");
}

QImage Journey::Screenshot(const QString& name)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        Fail("there is no screen to take a picture of");
    const QImage picture = screen->grabWindow(0).toImage();
    const QString path = ScreenshotPath(name);
    QDir().mkpath(QFileInfo(path).path());
    if (picture.isNull() || !picture.save(path, "PNG"))
        Fail("cannot save the screenshot " + path);
    std::cout << "screenshot: " << path.toStdString() << '\n';
    return picture;
}

QStringList Journey::Log() const
{
    static const QRegularExpression time(R"(^\d\d:\d\d:\d\d\.\d\d\d )");
    QByteArray bytes;
    try {
        bytes = Files::Read(DataFolder() + "/logs/vorlequib.log").value_or(QByteArray());
    } catch (const std::exception&) {
        // Read while the program was making it anew; the next look finds it.
    }
    QStringList lines = QString::fromUtf8(bytes).split("\r\n", Qt::SkipEmptyParts);
    for (QString& line : lines)
        line.remove(time);
    return lines;
}

bool Journey::WaitForLog(const QString& text, Seconds patience)
{
    return WaitFor([&] { return !Log().filter(text).isEmpty(); }, patience);
}

} // namespace VorleQuib
