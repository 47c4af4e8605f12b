/*
 * Pins how a document is routed to a reader by its extension, how much of a file is loaded, and
 * how bytes become text. Tests that pass bytes and an extension need no file; the size test uses
 * real ones, since the limit has to hold before the content is taken in. Where an encoding is
 * unknown, the decoding falls back to Windows-1252.
 */
#include "DocumentFixtures.h"
#include "VorleQuib.Core/Documents/DocumentReader.h"
#include "support/Support.h"

#include <QStringDecoder>

using namespace VorleQuib;
using VorleQuib::Tests::Texts;

TEST(DocumentReader, ChoosesTheReaderByExtensionInAnyCase)
{
    const QByteArray html = "<h1>T</h1><p>B</p>";
    EXPECT_EQ(DocumentReader::Read(html, ".HTM").Paragraphs.size(), 2u);
    EXPECT_EQ(DocumentReader::Read(html, "..html").Paragraphs[0].Level, 1);
    // Markdown and unknown or missing extensions are plain text, markup and all.
    for (const char* extension : {".TXT", ".md", "", ".xyz"})
        EXPECT_EQ(Texts(DocumentReader::Read(html, extension)), QStringList{QString::fromLatin1(html)})
            << extension;
    // The extension alone decides: content that does not fit it is an error and is not retried as
    // plain text.
    EXPECT_THROW(DocumentReader::Read(QByteArray("plain"), ".rtf"), DocumentError);
}

TEST(DocumentReader, RefusesFilesOverTheLimitBeforeReading)
{
    TempFolder folder;
    const QString fits = folder.Write("fits.txt", {});
    const QString over = folder.Write("over.txt", {});
    // One file is exactly at the limit and one a single byte over, so the limit itself is allowed.
    // Resizing sets the length without the test having to hold that many bytes.
    for (const auto& [path, size] :
         {std::pair{fits, DocumentReader::MaxFileBytes}, std::pair{over, DocumentReader::MaxFileBytes + 1}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
    }
    EXPECT_NO_THROW(DocumentReader::Read(fits));
    try {
        DocumentReader::Read(over);
        ADD_FAILURE() << "read a file over the limit";
    } catch (const DocumentError& error) {
        EXPECT_STREQ(error.what(), "The document is too large.");
    }
    EXPECT_THROW(DocumentReader::Read(folder.Path("missing.txt")), Error);

    // A device that tells no length is read only up to the limit.
    if (QFileInfo::exists("/dev/zero")) {
        // The device reports no size, so a check of the file's length alone would let it through;
        // the reader also has to count what it reads. The link gives it a .txt name.
        ASSERT_TRUE(QFile::link("/dev/zero", folder.Path("endless.txt")));
        try {
            DocumentReader::Read(folder.Path("endless.txt"));
            ADD_FAILURE() << "read an endless device";
        } catch (const DocumentError& error) {
            EXPECT_STREQ(error.what(), "The document is too large.");
        }
    }
}

TEST(DocumentReader, DecodesTextByMarkThenStrictUtf8ThenWindows1252)
{
    // A lone \xE9 is not valid UTF-8, so the whole text is read again as Windows-1252, while
    // \xC3\xA9 is valid and stays UTF-8. The UTF-16 cases pass their length of 6, because a
    // literal without one would end at its first zero byte.
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"caf\xE9", QString::fromUtf8("café")},
        {"caf\xC3\xA9", QString::fromUtf8("café")},
        {"\xEF\xBB\xBFok", "ok"},
        {QByteArray("\xFF\xFEo\0k\0", 6), "ok"},
        {QByteArray("\xFE\xFF\0o\0k", 6), "ok"},
        {"\x93quoted\x94", QString::fromUtf16(u"\u201Cquoted\u201D")},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(DocumentReader::DecodeText(bytes), text) << bytes.toHex().constData();
}

TEST(DocumentReader, DecodesLegacyCodePagesAndFallsBack)
{
    // Where Qt has no legacy code pages of its own (its Windows build), the system's decoder is handed in, and
    // the platform's test tries it.
    if (QStringDecoder("windows-1251").isValid()) {
        EXPECT_EQ(DocumentReader::DecodeCodePage("\xC0\xE1", 1251), QString::fromUtf8("Аб"));
        EXPECT_EQ(DocumentReader::DecodeCodePage("\x82\xA0", 932), QString::fromUtf8("あ"));
    }
    // A page that does not exist and page 0 both fall back to Windows-1252, where 0xC0 is À and
    // 0x80 is the euro sign.
    EXPECT_EQ(DocumentReader::DecodeCodePage("\xC0", 99999), QString::fromUtf8("À"));
    EXPECT_EQ(DocumentReader::DecodeCodePage("\x80", 0), QString::fromUtf8("€"));
    EXPECT_EQ(DocumentReader::RtfCharsetCodePage(128), 932);
    EXPECT_EQ(DocumentReader::RtfCharsetCodePage(204), 1251);
    // 0 stands for no page of its own, which DecodeCodePage takes as Windows-1252.
    EXPECT_EQ(DocumentReader::RtfCharsetCodePage(2), 0);
}

TEST(DocumentReader, ReadsPlainTextAsOneParagraphALine)
{
    const TextDocument document = DocumentReader::Read(QByteArray("one\r\n\r\ntwo\r\n"), ".txt");
    // The blank line stays as an empty paragraph, but the last line break only ends its line and
    // adds none after it. A lone \r breaks a line as well, as the next text shows.
    EXPECT_EQ(Texts(document), (QStringList{"one", "", "two"}));
    EXPECT_EQ(document.ParagraphSpacing, 0);
    EXPECT_EQ(Texts(DocumentReader::PlainText("a\rb\n")), (QStringList{"a", "b"}));
    EXPECT_TRUE(DocumentReader::Read(QByteArray(), ".txt").Paragraphs.empty());
}
