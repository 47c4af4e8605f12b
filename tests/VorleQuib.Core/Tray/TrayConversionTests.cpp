/*
 * Checks the rules that lead from a group of paths to a conversion. An extension gives the kind,
 * the kinds give the formats a group shares, and kind and format together give a native engine or
 * none. For formats with media converter arguments, the full command is built from input,
 * arguments and output. Labels, file names and byte counts are checked as the text a user reads.
 */
#include "VorleQuib.Core/Tray/TrayConversion.h"
#include "support/Support.h"

using namespace VorleQuib;
using Format = TrayConversionFormat;
using Kind = TrayConversionKind;

TEST(TrayConversion, KnowsKindsByLowerCaseExtension)
{
    // Only the last extension of the last path segment counts: "a.tar.gz" is judged by "gz", and
    // the dot in "dir.png/file" belongs to the folder.
    const struct {
        const char* path;
        std::optional<Kind> kind;
    } cases[] = {
        {"/v/CLIP.MOV", Kind::Video}, {"a.mp3", Kind::Audio},         {"b.Jpeg", Kind::Image},
        {"c.pdf", Kind::Pdf},         {"d.markdown", Kind::Document}, {"e.HTM", Kind::Document},
        {"a.tar.gz", std::nullopt},   {"noextension", std::nullopt},  {"dir.png/file", std::nullopt},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(TrayConversion::KindOf(path), kind) << path;
    EXPECT_EQ(TrayConversion::Extension("x/.hidden.TXT"), "txt");
}

TEST(TrayConversion, OffersTheFormatsAGroupShares)
{
    // A format is left out when every file already has it, so a lone JPEG is not offered JPEG, but
    // two with a PNG are. noCommon means that known kinds share nothing; a group of unknown files
    // offers nothing either, yet leaves it false.
    const struct {
        QStringList paths;
        std::vector<Format> offered;
        bool noCommon;
    } cases[] = {
        {{"a.mp4", "b.mp3"}, {Format::M4a, Format::Mp3, Format::Wav}, false},
        {{"a.png", "b.docx"}, {Format::Pdf}, false},
        {{"a.jpg", "b.mp3"}, {}, true},
        {{"a.jpg"}, {Format::Png, Format::Heic, Format::Webp, Format::Tiff, Format::Pdf}, false},
        {{"a.jpeg"}, {Format::Png, Format::Heic, Format::Webp, Format::Tiff, Format::Pdf}, false},
        {{"a.jpg", "b.jpg", "c.png"},
         {Format::Jpeg, Format::Png, Format::Heic, Format::Webp, Format::Tiff, Format::Pdf},
         false},
        {{"a.xyz", "b.abc"}, {}, false},
        {{"a.m4a"}, {Format::Mp3, Format::Wav, Format::Flac, Format::Aiff, Format::Alac}, false},
    };
    for (const auto& [paths, offered, noCommon] : cases) {
        const TrayConversionRequest request(paths);
        EXPECT_EQ(request.OfferedFormats(), offered) << paths.join(", ");
        EXPECT_EQ(request.HasNoCommonFormat(), noCommon) << paths.join(", ");
    }
    EXPECT_TRUE(TrayConversionRequest({"a.xyz"}).InputPaths().isEmpty());
}

TEST(TrayConversion, CombinesOnlySeveralImagesIntoOnePdf)
{
    EXPECT_TRUE(TrayConversionRequest({"a.jpg", "b.png", "c.webp"}).CombinesIntoOnePdf(Format::Pdf));
    EXPECT_FALSE(TrayConversionRequest({"a.jpg", "b.png"}).CombinesIntoOnePdf(Format::Png));
    EXPECT_FALSE(TrayConversionRequest({"a.jpg"}).CombinesIntoOnePdf(Format::Pdf));
    // One file that is not an image is enough to prevent combining, even if it is a PDF.
    EXPECT_FALSE(TrayConversionRequest({"a.jpg", "b.png", "c.pdf"}).CombinesIntoOnePdf(Format::Pdf));
}

TEST(TrayConversion, ChoosesEnginesAndTheMediaConvertersArguments)
{
    EXPECT_EQ(TrayConversion::NativeEngine(Kind::Video, Format::Mp4), TrayConversionEngine::Transcoder);
    // No value means that no native engine makes this pair. GIF is such a case and has converter
    // arguments instead, checked below.
    EXPECT_EQ(TrayConversion::NativeEngine(Kind::Video, Format::Gif), std::nullopt);
    EXPECT_EQ(TrayConversion::NativeEngine(Kind::Audio, Format::Aiff), std::nullopt);
    EXPECT_EQ(TrayConversion::NativeEngine(Kind::Image, Format::Webp), std::nullopt);
    EXPECT_EQ(TrayConversion::NativeEngine(Kind::Image, Format::Pdf), TrayConversionEngine::ImagesToPdf);
    EXPECT_EQ(TrayConversion::NativeEngine(Kind::Pdf, Format::Jpeg), TrayConversionEngine::PdfPages);
    EXPECT_EQ(TrayConversion::NativeEngine(Kind::Document, Format::Txt), TrayConversionEngine::Documents);

    EXPECT_EQ(TrayConversion::FfmpegCommand("in.mov", Format::Mp3, "out.mp3"),
              (QStringList{"-hide_banner", "-nostdin", "-y", "-i", "in.mov", "-vn", "-c:a", "libmp3lame",
                           "-q:a", "2", "out.mp3"}));
    // The filter limits the width to 480 without enlarging smaller videos, and -2 keeps the height
    // in proportion and even. The frames are split because one copy builds the palette that the
    // other is drawn with.
    EXPECT_EQ(TrayConversion::FfmpegArguments(Format::Gif)->at(1),
              "fps=12,scale='min(480,iw)':-2:flags=lanczos,split[a][b];[a]palettegen[p];[b][p]paletteuse");
    // In "my%20dog.png" the "%20d" would be read as a frame number pattern, so pattern matching is
    // turned off for the input. "-update 1" does the same for "a%d.jpg", which is then written
    // under exactly that name.
    EXPECT_EQ(TrayConversion::FfmpegCommand("my%20dog.png", Format::Jpeg, "a%d.jpg"),
              (QStringList{"-hide_banner", "-nostdin", "-y", "-f", "image2", "-pattern_type", "none", "-i",
                           "my%20dog.png", "-frames:v", "1", "-update", "1", "a%d.jpg"}));
    // Only still images are read as sequences; a video's or a GIF target's name is left alone.
    EXPECT_EQ(TrayConversion::FfmpegCommand("100%.mp4", Format::Gif, "100%.gif")->indexOf("-pattern_type"), -1);
    EXPECT_EQ(TrayConversion::FfmpegCommand("100%.mp4", Format::Gif, "100%.gif")->indexOf("-update"), -1);
    for (const Format none : {Format::Heic, Format::Pdf, Format::Docx, Format::Txt})
        EXPECT_EQ(TrayConversion::FfmpegCommand("a", none, "b"), std::nullopt);
}

TEST(TrayConversion, NamesFormatsAndTheirFiles)
{
    EXPECT_EQ(TrayConversion::Label(Format::Jpeg), "JPEG");
    EXPECT_EQ(TrayConversion::FileExtension(Format::Aiff), "aif");
    EXPECT_EQ(TrayConversion::FileExtension(Format::Alac), "m4a");
    EXPECT_EQ(TrayConversion::FileExtension(Format::Jpeg), "jpg");
    EXPECT_EQ(TrayConversion::FileExtension(Format::Tiff), "tiff");
    EXPECT_EQ(TrayConversion::PagesFolderName("Report", Format::Png), "Report (PNG)");
    EXPECT_TRUE(TrayConversion::Matches(Format::Txt, "a.TEXT"));
    EXPECT_TRUE(TrayConversion::Matches(Format::Tiff, "a.tif"));
    // ALAC shares the extension "m4a" with M4A, so the name cannot prove that a file already is
    // ALAC. This fits the group test, where "a.m4a" is still offered ALAC.
    EXPECT_FALSE(TrayConversion::Matches(Format::Alac, "a.m4a"));
}

TEST(TrayConversion, FormatsByteCountsInPowersOfThousand)
{
    // The unit is chosen before rounding, so 999'999 stays in KB and becomes "1000 KB". KB has no
    // decimals and halves go to the even number: 2500 gives 2, 3500 gives 4. Larger units show one
    // decimal below a hundred, without a trailing zero: 15.04 becomes "15" and 123.456 becomes
    // "123". TB is the last unit, so 5000 TB is not converted further.
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {999, "999 bytes"},
        {-5, "-5 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {2500, "2 KB"},
        {3500, "4 KB"},
        {999'999, "1000 KB"},
        {1'000'000, "1 MB"},
        {123'456'789, "123 MB"},
        {2'500'000'000, "2.5 GB"},
        {15'040'000, "15 MB"},
        {1'050'000, "1.1 MB"},
        {123'000'000'000'000, "123 TB"},
        {5'000'000'000'000'000, "5000 TB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(TrayConversion::FormatBytes(bytes, QLocale::c()), text) << bytes;
    // The decimal sign comes from the given locale, not from the system's.
    EXPECT_EQ(TrayConversion::FormatBytes(2'500'000'000, QLocale(QLocale::German)), "2,5 GB");
}
