/*
 * Covers the decisions made about clipboard content, with plain values in place of a system
 * clipboard. They run from what a text is and how it is titled, hashed and named, through which
 * formats and source programs are skipped, to which change number is read. Most cases sit in
 * tables that put an accepted input next to a near miss, so a moved boundary shows up as a single
 * failing row.
 */
#include "VorleQuib.Core/Clipboard/ClipboardContent.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(ClipboardText, ClassifiesColoursLinksAndText)
{
    // A colour is six or eight hex digits with at most one "#", after trimming, so the plain
    // number 123456 counts as one and "#fff" doesn't. A link can't contain a space, its scheme may
    // be in any case, and file: isn't accepted.
    const struct {
        const char* text;
        ClipboardContentType type;
    } cases[] = {
        {"FF5A6A", ClipboardContentType::Color},
        {"  #ff5a6a80 ", ClipboardContentType::Color},
        {"123456", ClipboardContentType::Color},
        {"#fff", ClipboardContentType::Text},
        {"##ff5a6a", ClipboardContentType::Text},
        {"ff5a6g", ClipboardContentType::Text},
        {"https://example.org/a b", ClipboardContentType::Text},
        {"HTTPS://example.org/path", ClipboardContentType::Link},
        {"mailto:someone@example.org", ClipboardContentType::Link},
        {"file:///etc/passwd", ClipboardContentType::Text},
        {"   ", ClipboardContentType::Text},
    };
    for (const auto& [text, type] : cases)
        EXPECT_EQ(ClipboardText::Classify(text), type) << text;
    // The parsed form is trimmed, in upper case and starts with "#".
    EXPECT_EQ(ClipboardText::ParseHex(" ff5a6aff "), "#FF5A6AFF");
    // Empty text gives no draft, so callers have to check the result before using it.
    EXPECT_FALSE(ClipboardText::MakeTextDraft("", {}));
}

TEST(ClipboardText, CutsTitlesAndPreviews)
{
    EXPECT_EQ(ClipboardText::TitleFor(QString(200, u'a')).size(), 90);
    EXPECT_EQ(ClipboardText::TitleFor("\n\nsecond\nthird"), "second");
    // A flag is one character of two surrogate pairs: it is never cut in half.
    const QString flags = QString::fromUtf8("\U0001F1E9\U0001F1EA").repeated(100);
    // Each flag takes four UTF-16 units, so the title limit of 90 counts whole characters, not
    // units.
    EXPECT_EQ(ClipboardText::TitleFor(flags).size(), 90 * 4);
    // The ellipsis comes on top of the limit and is added when something was cut, so six
    // characters with a limit of 6 stay as they are.
    EXPECT_EQ(ClipboardText::Preview("abcdef", 3), u"abc\u2026");
    EXPECT_EQ(ClipboardText::Preview("abcdef", 6), "abcdef");
    // Preview counts UTF-16 units, unlike the title. The emoji fills units 3 and 4, so a limit of
    // 3 would split it, and it is left out whole.
    EXPECT_EQ(ClipboardText::Preview(QString::fromUtf8("ab\U0001F600"), 3), u"ab\u2026");
    // Blank lines are skipped and the line found is trimmed. If there is none, the result is
    // empty.
    EXPECT_EQ(ClipboardText::FirstLine("  \n  hello world  \nnext", 200), "hello world");
    EXPECT_FALSE(ClipboardText::FirstLine(" \n ", 10));
}

TEST(ClipboardText, HashesEachKindOfContent)
{
    // This is the well-known SHA-256 test value for "abc", in lower-case hex.
    EXPECT_EQ(ClipboardText::Hash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The kind is part of the hash, so equal text stored as a link and as plain text stays apart.
    EXPECT_NE(ClipboardText::TextHash(ClipboardContentType::Link, "x"),
              ClipboardText::TextHash(ClipboardContentType::Text, "x"));
    // Colours are hashed in their normal form, so two spellings of one colour count as the same
    // content.
    EXPECT_EQ(ClipboardText::MakeTextDraft("ff5a6a", {})->ContentHash,
              ClipboardText::MakeTextDraft("#FF5A6A", {})->ContentHash);
    EXPECT_NE(ClipboardText::FileHash({"/a"}, 1), ClipboardText::FileHash({"/a"}, 2));
    EXPECT_EQ(ClipboardText::ImageHash("png").size(), 70);

    const auto color = *ClipboardText::MakeTextDraft("#ff5a6a80", {});
    EXPECT_EQ(color.ContentType, ClipboardContentType::Color);
    EXPECT_EQ(color.Title, "#FF5A6A80");
    const auto text = *ClipboardText::MakeTextDraft(QString::fromUtf8(" h\u00e9 "), {});
    EXPECT_EQ(text.TextContent, QString::fromUtf8(" h\u00e9 "));
    // The size is counted in UTF-8: two spaces, one byte for h and two for the accented letter
    // make 5. The outer spaces stay in the content.
    EXPECT_EQ(text.ByteCount, 5);
    // A single file is titled by its own name; the label passed in serves for several.
    EXPECT_EQ(ClipboardText::MakeFileDraft({"/tmp/a/report.pdf"}, 4, "2 files", {}).Title, "report.pdf");
    EXPECT_EQ(ClipboardText::MakeFileDraft({"/a", "/b"}, 4, "2 files", {}).Title, "2 files");
}

TEST(ClipboardText, MakesSafeFileNames)
{
    // Each forbidden character becomes one dash, and outer spaces and trailing dots go. Windows
    // device names are refused in any case, even with an extension or a trailing space, while
    // "console" and "COM10" aren't device names and pass.
    const struct {
        const char *name, *safe;
    } cases[] = {
        {"a/b:c*?", "a-b-c--"}, {"  report. . ", "report"}, {" ... ", "Fallback"},
        {"NUL", "Fallback"},    {"com1.txt", "Fallback"},   {"Con ", "Fallback"},
        {"console", "console"}, {"COM10", "COM10"},         {"line\tbreak", "line-break"},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(ClipboardText::SafeFileName(name, "Fallback"), safe) << name;
    // CleanFileName lets device names through but still falls back when nothing is left of the
    // name.
    EXPECT_EQ(ClipboardText::CleanFileName("com1.txt", "Fallback"), "com1.txt");
    EXPECT_EQ(ClipboardText::CleanFileName(" ... ", "Fallback"), "Fallback");
    // Both kinds of slash separate folders, and trailing ones are ignored.
    EXPECT_EQ(ClipboardText::FileNameOf("C:\\Users\\me\\photos\\\\"), "photos");
    EXPECT_EQ(ClipboardText::FileNameOf("/home/me/a.txt"), "a.txt");
}

TEST(ClipboardFormatPriority, TakesTheImageOnlyWhenItComesFirst)
{
    using namespace ClipboardFormatPriority;
    // With the last argument true the order decides: HTML ahead of PNG means no image. With false
    // an image format anywhere in the list is enough, as the same pair shows below.
    EXPECT_FALSE(CapturesImage({"HTML Format", "PNG"}, ImageFormats, true));
    EXPECT_TRUE(CapturesImage({"PNG", "CF_UNICODETEXT"}, ImageFormats, true));
    EXPECT_TRUE(CapturesImage({"CF_DIB"}, ImageFormats, false));
    EXPECT_TRUE(CapturesImage({"HTML Format", "PNG"}, ImageFormats, false));
    EXPECT_FALSE(CapturesImage({"CF_UNICODETEXT"}, ImageFormats, true));
}

TEST(ClipboardPrivacy, SkipsOwnConcealedAndIgnoredContent)
{
    ClipboardSettings settings;
    const std::optional<std::uint32_t> none;
    const std::optional<QString> nowhere;
    // Settings are captured by reference, so the change to SkipConcealed further down applies to
    // the calls after it.
    const auto skip = [&](const QStringList& formats, std::optional<std::uint32_t> flag,
                          const std::optional<QString>& path, bool linux = false) {
        return ClipboardPrivacy::ShouldSkip(formats, flag, path, settings, linux);
    };
    EXPECT_TRUE(skip({"text/plain", "vorlequib.clipboardcard"}, none, nowhere));
    EXPECT_TRUE(skip({"EXCLUDECLIPBOARDCONTENTFROMMONITORPROCESSING"}, none, nowhere));
    // The value decides here, not the presence of the format: 0 asks to be left out and 1 allows
    // the capture.
    EXPECT_TRUE(skip({"CanIncludeInClipboardHistory"}, 0u, nowhere));
    EXPECT_FALSE(skip({"CanIncludeInClipboardHistory"}, 1u, nowhere));
    EXPECT_TRUE(skip({"text/plain", "x-kde-passwordManagerHint"}, none, nowhere, true));
    // The source is matched by its file name, regardless of case and folder.
    EXPECT_TRUE(skip({}, none, QString("C:\\Program Files\\KeePass\\KEEPASS.EXE")));
    // The last argument picks the platform's list of ignored programs: keepassxc is on the default
    // list for Linux and not on the other.
    EXPECT_FALSE(skip({}, none, QString("/usr/bin/keepassxc")));
    EXPECT_TRUE(skip({}, none, QString("/usr/bin/keepassxc"), true));
    EXPECT_FALSE(skip({}, none, QString("   ")));
    // This lifts the skipping of concealed content, both by format and by a flag of 0. The
    // application's own marker is still skipped, or it would capture what it wrote itself.
    settings.SkipConcealed = false;
    EXPECT_FALSE(skip({"ExcludeClipboardContentFromMonitorProcessing"}, 0u, QString("/usr/bin/xterm")));
    EXPECT_TRUE(skip({"VorleQuib.ClipboardCard"}, none, nowhere));
}

TEST(ClipboardChangeTracker, ReadsEachForeignChangeOnce)
{
    ClipboardChangeTracker tracker;
    // The baseline counts as already seen, so what was on the clipboard beforehand isn't read.
    tracker.SetBaseline(5);
    EXPECT_FALSE(tracker.ShouldRead(5, true));
    EXPECT_TRUE(tracker.ShouldRead(6, true));
    EXPECT_FALSE(tracker.ShouldRead(6, true));
    // An own write is announced by its number, and that change is then passed over.
    tracker.AddOwnWrite(7);
    EXPECT_FALSE(tracker.ShouldRead(7, true));
    // A change while capture is off is consumed and never read later.
    EXPECT_FALSE(tracker.ShouldRead(8, false));
    EXPECT_FALSE(tracker.ShouldRead(8, true));
    EXPECT_TRUE(tracker.ShouldRead(9, true));
}

TEST(ClipboardText, NamesTheSourceByItsExecutableOrElseByItsProcessName)
{
    // A program that runs with other rights hides its executable; its process name still reaches the ignore
    // list.
    const struct {
        // A blank string counts as missing. The application name loses its .exe, while the path
        // keeps it and falls back to the process name.
        ClipboardProcess process;
        std::optional<QString> application, path;
    } cases[] = {
        {{"C:\\Tools\\KeePass.exe", "KeePass.exe"}, "KeePass", "C:\\Tools\\KeePass.exe"},
        {{"", "KeePass.exe"}, "KeePass", "KeePass.exe"},
        {{"/usr/bin/keepassxc", ""}, "keepassxc", "/usr/bin/keepassxc"},
        {{" ", "keepassxc"}, "keepassxc", "keepassxc"},
        {{"", " "}, std::nullopt, std::nullopt},
    };
    for (const auto& [process, application, path] : cases) {
        const ClipboardSource source = ClipboardText::SourceOfProcess(process);
        EXPECT_EQ(source.Application, application) << process.ProcessName;
        EXPECT_EQ(source.ExecutablePath, path) << process.ProcessName;
    }
    ClipboardSettings settings;
    settings.ExcludedBundleIDs = {"KeePass.exe"};
    // With the executable hidden, the process name stands in for the path and still matches the
    // ignore list.
    EXPECT_TRUE(ClipboardPrivacy::ShouldSkip({"CF_UNICODETEXT"}, std::nullopt,
                                             ClipboardText::SourceOfProcess({"", "KeePass.exe"}).ExecutablePath,
                                             settings, false));
}

TEST(ClipboardText, EditsTheContentOnlyOfTextsSmallEnoughForTheEditor)
{
    // A text of exactly this length can be edited, and one character more can't. Missing content
    // doesn't stop a text from being edited, while images and files are refused by their type.
    const QString limit(ClipboardText::MaxEditableText, u'a');
    const struct {
        ClipboardContentType type;
        std::optional<QString> content;
        bool edits;
    } cases[] = {
        {ClipboardContentType::Text, "short", true},        {ClipboardContentType::Text, limit, true},
        {ClipboardContentType::Text, limit + u'a', false},  {ClipboardContentType::Link, limit + u'a', false},
        {ClipboardContentType::Text, std::nullopt, true},   {ClipboardContentType::Color, "#FF5A6A", true},
        {ClipboardContentType::Image, std::nullopt, false}, {ClipboardContentType::File, std::nullopt, false},
    };
    for (const auto& [type, content, edits] : cases)
        EXPECT_EQ(ClipboardText::EditsContent(type, content), edits)
            << int(type) << " " << content.value_or("").size();
}
