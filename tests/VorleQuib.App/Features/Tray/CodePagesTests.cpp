/*
 * Checks that the document reader turns legacy bytes into the right characters with the system's
 * decoder, both directly and inside RTF.
 */
#include "VorleQuib.Core/Documents/DocumentReader.h"
#include "VorleQuib.Platform/CodePages/CodePages.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(CodePages, DecodeLegacyTextForTheReaders)
{
    DocumentReader::SetCodePageDecoder(CodePages::SystemDecoder());
    EXPECT_EQ(DocumentReader::DecodeCodePage("\xC0\xE1", 1251), QString::fromUtf8("Аб"));
    EXPECT_EQ(DocumentReader::DecodeCodePage("\x82\xA0", 932), QString::fromUtf8("あ"));
    EXPECT_EQ(DocumentReader::DecodeCodePage("\xC4\xE3", 936), QString::fromUtf8("你"));
    // An unknown page number still gives text, not an empty string.
    EXPECT_EQ(DocumentReader::DecodeCodePage("\xC0", 99999), QString::fromUtf8("À"));
    // Font charset 128 is Japanese, so it selects page 932.
    EXPECT_EQ(DocumentReader::Rtf("{\\rtf1{\\fonttbl{\\f1\\fcharset128 M;}}\\f1 \\'82\\'a0}").PlainText(),
              QString::fromUtf8("あ"));
}
