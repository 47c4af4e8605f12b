/*
 * Feeds raw terminal output to the scanner and collects the titles and folders it announces
 * through its signals. The scanner keeps state between calls, both the unfinished sequence and the
 * values last announced, so the first test takes a new scanner per row and the second deliberately
 * keeps one.
 */
#include "VorleQuib.Core/Terminal/TerminalOscScanner.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

struct Heard {
    QStringList Titles, Directories;

    // The lambdas hold this, so the object must stay in place, and the scanner must not emit once
    // it is gone.
    explicit Heard(TerminalOscScanner& scanner)
    {
        QObject::connect(&scanner, &TerminalOscScanner::TitleChanged,
                         [this](const QString& t) { Titles << t; });
        QObject::connect(&scanner, &TerminalOscScanner::DirectoryChanged,
                         [this](const QString& d) { Directories << d; });
    }
};

} // namespace

TEST(TerminalOscScanner, AnnouncesNewTitlesAndFolders)
{
    // A sequence ends with BEL or ESC \. A repeated title is announced once, and an empty one not
    // at all. CAN (0x18) or a new start drops what was begun, so "a" is lost and "b" is heard.
    // File URLs are decoded, and a drive path gets backslashes.
    const struct {
        QByteArray chunks;
        QStringList titles, directories;
    } cases[] = {
        {"\x1b]0;build\x07\x1b]0;build\x07", {"build"}, {}},
        {"\x1b]2;\x07", {}, {}},
        {"\x1b]9;9;C:\\Work\x1b\\", {}, {"C:\\Work"}},
        {"\x1b]9;9;\"C:\\Program Files\"\x07", {}, {"C:\\Program Files"}},
        {"\x1b]9;4;3;50\x07", {}, {}},
        {"\x1b]7;file://host/C:/Users/Ann/My%20Docs\x07", {}, {"C:\\Users\\Ann\\My Docs"}},
        {"\x1b]7;file://host/D:\x07", {}, {"D:\\"}},
        {"\x1b]7;FILE://host/home/ann\x07", {}, {"/home/ann"}},
        {"\x1b]7;file://host\x07", {}, {}},
        {"\x1b]0;x\x18 after", {}, {}},
        {"\x1b]0;a\x1b]0;b\x07", {"b"}, {}},
        {"\x1b]112\x07", {}, {}},
        {"plain \x1b[31mred\x1b[0m", {}, {}},
    };
    for (const auto& [chunks, titles, directories] : cases) {
        TerminalOscScanner scanner;
        const Heard heard(scanner);
        scanner.Feed(chunks);
        EXPECT_EQ(heard.Titles, titles) << chunks.toStdString();
        EXPECT_EQ(heard.Directories, directories) << chunks.toStdString();
    }
}

TEST(TerminalOscScanner, FollowsSequencesAcrossChunksAndBoundsThem)
{
    TerminalOscScanner scanner;
    const Heard heard(scanner);
    scanner.Feed("\x1b]0;bu");
    scanner.Feed("ild\x07");
    // Too long a title is dropped whole, not cut, and the sequences after it are still read.
    scanner.Feed("\x1b]0;" + QByteArray(5000, 'x') + "\x07");
    scanner.Feed("\x1b");
    scanner.Feed("]9;9;/tmp\x1b");
    scanner.Feed("\\");
    EXPECT_EQ(heard.Titles, QStringList{"build"});
    EXPECT_EQ(heard.Directories, QStringList{"/tmp"});

    // After a reset the same values are new again.
    scanner.Reset();
    scanner.Feed("\x1b]0;build\x07\x1b]9;9;/tmp\x07");
    EXPECT_EQ(heard.Titles, (QStringList{"build", "build"}));
    EXPECT_EQ(heard.Directories, (QStringList{"/tmp", "/tmp"}));
}
