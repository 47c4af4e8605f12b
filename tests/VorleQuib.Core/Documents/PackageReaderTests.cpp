/*
 * Checks the DOCX and ODT readers on packages made in memory: first what they take from headings,
 * runs, styles and text boxes, then how they refuse input. Refusals must arrive as a DocumentError
 * with a fitting message, whether the package is broken, nested too deeply, or small but unfolding
 * into far too much. ErrorOf turns such a refusal into a string to compare.
 */
#include "DocumentFixtures.h"
#include "VorleQuib.Core/Documents/DocumentReader.h"
#include "VorleQuib.Core/Documents/XmlTree.h"
#include "support/Support.h"

using namespace VorleQuib;
using VorleQuib::Tests::DocxWithBody;
using VorleQuib::Tests::OdtWith;

namespace {

// Returns an empty string if nothing was thrown, so a read that wrongly succeeds fails the
// comparison with the expected message. Other exception types are not caught and fail the test by
// themselves.
QString ErrorOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const DocumentError& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace

TEST(DocxReader, ReadsHeadingsRunsAndTheirFormatting)
{
    // A property without a value is on, as with w:b and w:u here; "0" and "none" switch it off.
    // The page break and the deleted text yield nothing, the plain break becomes a line feed, and
    // the non-breaking hyphen an ordinary one.
    const TextDocument document = DocumentReader::Docx(DocxWithBody(
        R"(<w:p><w:pPr><w:pStyle w:val="Heading2"/></w:pPr><w:r><w:t>Plain </w:t></w:r>)"
        R"(<w:r><w:rPr><w:b/></w:rPr><w:t>bold</w:t></w:r></w:p>)"
        R"(<w:p><w:r><w:rPr><w:b w:val="0"/><w:i w:val="true"/><w:u/></w:rPr><w:t>a</w:t><w:br w:type="page"/>)"
        R"(<w:t>b</w:t><w:br/><w:tab/><w:noBreakHyphen/><w:delText>gone</w:delText></w:r>)"
        R"(<w:hyperlink><w:r><w:rPr><w:u w:val="none"/></w:rPr><w:t>link</w:t></w:r></w:hyperlink></w:p>)"));

    ASSERT_EQ(document.Paragraphs.size(), 2u);
    EXPECT_EQ(document.Paragraphs[0].Level, 2);
    const std::vector<DocumentRun> heading{{"Plain ", false, false, false}, {"bold", true, false, false}};
    EXPECT_EQ(document.Paragraphs[0].Runs, heading);
    // Everything in the first w:r ends up in one run, "a" and "b" being joined over the page
    // break. The hyperlink's run is read in place but stays separate, as its formatting differs.
    const std::vector<DocumentRun> body{{"ab\n\t-", false, true, true}, {"link", false, false, false}};
    EXPECT_EQ(document.Paragraphs[1].Runs, body);
    EXPECT_EQ(document.ParagraphSpacing, 8);
}

TEST(DocxReader, ReadsATextBoxOnceFromItsChoice)
{
    // Choice and Fallback carry the same box for different programs, so reading both would give
    // "Boxed" twice. The box sits in the middle of a paragraph, yet its text follows as a
    // paragraph of its own and the two halves around it are joined.
    const TextDocument document = DocumentReader::Docx(DocxWithBody(
        R"(<w:p><w:r><w:t>Before </w:t></w:r><w:r><mc:AlternateContent>)"
        R"(<mc:Choice><w:txbxContent><w:p><w:r><w:t>Boxed</w:t></w:r></w:p></w:txbxContent></mc:Choice>)"
        R"(<mc:Fallback><w:txbxContent><w:p><w:r><w:t>Boxed</w:t></w:r></w:p></w:txbxContent></mc:Fallback>)"
        R"(</mc:AlternateContent></w:r><w:r><w:t>after</w:t></w:r></w:p>)"));
    QStringList texts;
    for (const DocumentParagraph& paragraph : document.Paragraphs)
        texts << paragraph.Text();
    EXPECT_EQ(texts, (QStringList{"Before after", "Boxed"}));
}

TEST(DocxReader, KnowsHeadingStylesInSeveralLanguages)
{
    // Case and the space before the number do not matter, and a title counts as level 1. Heading7
    // lies beyond the six levels and is body text, and Subtitle must not match by its ending.
    const struct {
        const char* style;
        int level;
    } cases[] = {{"Heading1", 1}, {"heading 2", 2}, {"Titre3", 3},   {"Überschrift1", 1}, {"Kop4", 4},
                 {"Título5", 5},  {"TITLE", 1},     {"Heading7", 0}, {"Subtitle", 0},     {"", 0}};
    for (const auto& [style, level] : cases)
        EXPECT_EQ(DocumentReader::HeadingLevel(QString::fromUtf8(style)), level) << style;
}

TEST(OdtReader, ReadsStylesSpacesAndSkipsNotesAndFrames)
{
    const TextDocument document = DocumentReader::Odt(OdtWith(
        R"(<style:style style:name="P1"><style:text-properties fo:font-style="italic"/></style:style>)"
        R"(<style:style style:name="T1"><style:text-properties fo:font-weight="bold"/></style:style>)"
        R"(<style:style style:name="T2"><style:text-properties fo:font-weight="700" style:text-underline-style="solid"/></style:style>)",
        R"(<text:h text:outline-level="9">Top</text:h><text:h text:outline-level="x">Next</text:h>)"
        R"(<text:p text:style-name="P1">a<text:span text:style-name="T1">b</text:span>)"
        R"(<text:s text:c="3"/><text:s text:c="5000"/><text:s/><text:tab/><text:line-break/>)"
        R"(<text:note><text:note-body><text:p>foot</text:p></text:note-body></text:note>)"
        R"(<draw:frame><draw:text-box><text:p>boxed</text:p></draw:text-box></draw:frame>)"
        R"(<text:span text:style-name="T2">u</text:span></text:p>)"));

    ASSERT_EQ(document.Paragraphs.size(), 3u);
    // An outline level above 6 is brought down to 6, and one that is no number becomes 1.
    EXPECT_EQ(document.Paragraphs[0].Level, 6);
    EXPECT_EQ(document.Paragraphs[1].Level, 1);
    // Formatting adds up: the spans inherit the italic of the paragraph style P1 and add their
    // own. T1 adds bold; T2 adds the underline, while its numeric weight leaves Bold false.
    const auto& runs = document.Paragraphs[2].Runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0], (DocumentRun{"a", false, true, false}));
    EXPECT_EQ(runs[1], (DocumentRun{"b", true, true, false}));
    // Space counts are capped at 1000 and a missing count means one: 3 + 1000 + 1 = 1004. The note
    // and the frame after the line break leave no text behind.
    EXPECT_EQ(runs[2].Text, QString(1004, ' ') + "\t\n");
    EXPECT_EQ(runs[3], (DocumentRun{"u", false, true, true}));
    EXPECT_EQ(document.ParagraphSpacing, 0);
}

TEST(PackageReaders, FailWithADocumentErrorOnBrokenPackages)
{
    const QByteArray W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    const QByteArray Office = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
    // The declared entity is never used; the document type alone is enough for refusal, so no
    // entity gets the chance to expand.
    const QByteArray dtd = "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY a \"aaaa\">]><w:document/>";
    // Each package fails one step later than a simpler one would: no zip, main part missing, XML
    // malformed, or well-formed but without a text body. The last is a valid spreadsheet root,
    // which the ODT reader must not take for text.
    const struct {
        QByteArray bytes;
        bool docx;
        QString message;
    } cases[] = {
        {"not a zip at all", true, "The document is not a readable package"},
        {Tests::ZipOf({{"other.xml", "<a/>"}}), true, "No word/document.xml in the document."},
        {Tests::ZipOf({{"word/document.xml", "<w:document><unclosed>"}}), true, "malformed"},
        {Tests::ZipOf({{"word/document.xml", dtd}}), true, "document type"},
        {Tests::ZipOf({{"word/document.xml", "<w:document xmlns:w=\"" + W + "\"><w:other/></w:document>"}}),
         true, "The document has no body."},
        {Tests::ZipOf({{"mimetype", "x"}}), false, "No content.xml in the document."},
        {Tests::ZipOf({{"content.xml", "<office:document-content xmlns:office=\"" + Office +
                                           "\"><office:body><office:spreadsheet/></office:body>"
                                           "</office:document-content>"}}),
         false, "The document has no body."},
    };
    for (const auto& [bytes, docx, message] : cases) {
        const QString error = ErrorOf([&] { docx ? DocumentReader::Docx(bytes) : DocumentReader::Odt(bytes); });
        // Only a part of the message is required, because the parser may add details of its own.
        EXPECT_TRUE(error.contains(message)) << error << " / " << message;
    }
}

TEST(PackageReaders, RefuseDeepNestingAndOversizeParts)
{
    // Nesting that would overflow a recursive walk, and a part that unpacks past the limit.
    QByteArray deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<text:span>";
    EXPECT_TRUE(ErrorOf([&] { DocumentReader::Odt(OdtWith("", "<text:p>" + deep)); }).contains("too deeply"));

    // The blanks alone reach the limit and the tags push the part over it. The w prefix is
    // undeclared, so the size has to be refused before the XML is judged.
    const QByteArray huge = "<w:document>" + QByteArray(DocumentReader::MaxPartBytes, ' ') + "</w:document>";
    EXPECT_EQ(ErrorOf([&] {
                  DocumentReader::Docx(Tests::ZipOf({{"word/document.xml", huge}}));
              }),
              "The document is too large.");
}

TEST(PackageReaders, RefuseSmallPackagesThatUnfoldIntoTooMuch)
{
    // Each is a small package: tiny elements by the million, or space counts that multiply a few bytes a
    // thousandfold. Both would take gigabytes at the sizes a part may have.
    QByteArray paragraphs;
    // Six is the length of "<w:p/>". The cast comes first so that the product is computed in the
    // wider type.
    paragraphs.reserve(static_cast<qsizetype>(XmlTree::MaxNodes) * 6);
    // These paragraphs alone use up the node limit, so the document and body elements around them
    // take the tree past it.
    for (size_t i = 0; i < XmlTree::MaxNodes; ++i)
        paragraphs += "<w:p/>";
    QByteArray spaces;
    // Each 23-byte element stands for 1000 spaces, the most one may ask for. Running to and
    // including the quotient makes the total exceed the limit even when the division has a
    // remainder: a limit of 5500 would give 6 elements and 6000 spaces.
    for (qint64 i = 0; i <= DocumentReader::MaxFileBytes / 1000; ++i)
        spaces += R"(<text:s text:c="1000"/>)";
    EXPECT_EQ(ErrorOf([&] { DocumentReader::Docx(DocxWithBody(paragraphs)); }), "The document is too large.");
    EXPECT_EQ(ErrorOf([&] { DocumentReader::Odt(OdtWith("", "<text:p>" + spaces + "</text:p>")); }),
              "The document is too large.");
}
