#include "VorleQuib.Platform/TrayShell/TrayShell.h"
#include "support/Support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

/// An xdg-email of the test's own, first on PATH: it writes its arguments, one a line, and ends with `code`.
/// The list comes into place whole, so the test never reads it half written.
class StandInMail {
public:
    explicit StandInMail(int code)
    {
        const QString script = folder_.Write(
            "bin/xdg-email",
            QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1.part\"\n"
                           "mv \"%1.part\" \"%1\"\nexit %2\n")
                .arg(folder_.Path("arguments"))
                .arg(code)
                .toUtf8());
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        path_ = qgetenv("PATH");
        qputenv("PATH", folder_.Path("bin").toUtf8() + ':' + path_);
    }
    ~StandInMail() { qputenv("PATH", path_); }

    std::optional<QStringList> Arguments() const
    {
        if (!QFile::exists(folder_.Path("arguments")))
            return std::nullopt;
        QString text = QString::fromUtf8(folder_.Read("arguments"));
        text.chop(1);
        return text.split('\n');
    }

private:
    TempFolder folder_;
    QByteArray path_;
};

/// Whether every program that the test started has ended and been reaped. The mail program is not the
/// test's to end (the share leaves it running), so a test waits for it before it ends, or its process object
/// would still be alive when the test program exits.
bool NoProgramLeft()
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(QCoreApplication::applicationPid()));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + "/children"));
        if (children.open(QIODevice::ReadOnly) && !children.readAll().trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

TEST(TrayShellLinux, HandsTheMailProgramEveryNameAsItIs)
{
    const StandInMail mail(0);
    QStringList failures;
    const QStringList paths{"/home/u/Report \"final\", 100% 🎉.pdf", "/home/u/it's.txt"};
    TrayShell::Share(0, {.Paths = paths, .Title = "2 files"}, [&](const QString& m) { failures << m; });
    ASSERT_TRUE(WaitUntil([&] { return mail.Arguments().has_value(); }));
    EXPECT_EQ(*mail.Arguments(),
              (QStringList{"--utf8", "--subject", "2 files", "--attach", paths[0], "--attach", paths[1]}));
    ASSERT_TRUE(WaitUntil(&NoProgramLeft));
    RunPendingEvents();
    EXPECT_TRUE(failures.isEmpty());
}

TEST(TrayShellLinux, SendsTextAsTheBodyAndReportsAMailProgramThatTookNothing)
{
    {
        const StandInMail mail(0);
        TrayShell::Share(0, {.Text = QStringLiteral("50% \"off\""), .Title = "Shared"}, {});
        ASSERT_TRUE(WaitUntil([&] { return mail.Arguments().has_value(); }));
        EXPECT_EQ(*mail.Arguments(), (QStringList{"--utf8", "--subject", "Shared", "--body", "50% \"off\""}));
        ASSERT_TRUE(WaitUntil(&NoProgramLeft));
    }
    {
        const StandInMail mail(3);
        QStringList failures;
        TrayShell::Share(0, {.Paths = {"/tmp/a.txt"}, .Title = "a.txt"},
                         [&](const QString& m) { failures << m; });
        ASSERT_TRUE(WaitUntil([&] { return !failures.isEmpty(); }));
        EXPECT_TRUE(failures[0].contains("3")) << failures[0];
        ASSERT_TRUE(WaitUntil(&NoProgramLeft));
    }
    RunPendingEvents();
    EXPECT_THROW(TrayShell::Share(0, {.Title = "x", .NothingText = "Nothing to share"}, {}), ShellError);
}
