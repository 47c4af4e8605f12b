/*
 * Opens a terminal window with PATH cut down to a folder of the test's own, first empty and then
 * with two fake terminals in it. The fake that gets started leaves its name and folder in a report
 * file, which shows both the choice made and the folder passed on.
 */
#include "VorleQuib.Platform/PseudoConsole/TerminalWindow.h"
#include "support/Support.h"

#include <QDir>
#include <QFile>

using namespace VorleQuib;

namespace {

/// PATH and the desktop's name for the test's length.
struct Desktop {
    // These initialisers run before the constructor's body, so they keep the old values that the
    // destructor puts back.
    QByteArray Path = qgetenv("PATH"), Current = qgetenv("XDG_CURRENT_DESKTOP");
    Desktop(const QString& path, const char* current)
    {
        qputenv("PATH", QFile::encodeName(path));
        qputenv("XDG_CURRENT_DESKTOP", current);
    }
    ~Desktop()
    {
        qputenv("PATH", Path);
        qputenv("XDG_CURRENT_DESKTOP", Current);
    }
};

/// A terminal program that writes its name and working folder to `report`.
void FakeTerminal(const QString& path, const QString& report)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho \"${0##*/} $PWD\" > '" + QFile::encodeName(report) + "'\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

TEST(TerminalWindowLinux, StartsTheDesktopsOwnTerminalInTheFolderOrSaysNoneWasFound)
{
    TempFolder folder;
    const QString bin = folder.Path("bin"), report = folder.Path("report");
    // The name holds shell syntax. If it were pasted into a command line, `touch pwned` would run
    // and leave the file that the last check looks for.
    const QString start = folder.Path("x; touch pwned");
    QDir().mkpath(bin);
    QDir().mkpath(start);
    {
        const Desktop empty(bin, "KDE");
        const QString failure = TerminalWindow::Open(start, {}, "/bin/sh");
        EXPECT_TRUE(failure.startsWith("no terminal application was found")) << failure.toStdString();
    }

    FakeTerminal(bin + "/xterm", report);
    FakeTerminal(bin + "/konsole", report);
    const Desktop kde(bin, "KDE");
    EXPECT_EQ(TerminalWindow::Open(start, {}, "/bin/sh"), "");
    // The shell creates the report before echo fills it, so the wait is for its size and not for
    // its existence.
    ASSERT_TRUE(WaitUntil([&] { return QFile(report).size() > 0; }));
    QFile written(report);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()).trimmed(), "konsole " + start);
    EXPECT_FALSE(QFile::exists(start + "/pwned") || QFile::exists("pwned"));
}
