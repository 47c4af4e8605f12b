#include "VorleQuib.Core/Basics/Strings.h"

#include <gtest/gtest.h>

namespace VorleQuib {
namespace {

// The shipped catalogue: one reads as a person writes it, every other count keeps its plural, and a key without
// a text for one uses its own text for every count.
TEST(CountedTexts, OneHasItsOwnWording)
{
    EXPECT_EQ(Strings::FormatCount("ClipboardFilesCount", 1), u"1 file");
    EXPECT_EQ(Strings::FormatCount("ClipboardFilesCount", 0), u"0 files");
    EXPECT_EQ(Strings::FormatCount("ClipboardFilesCount", 3), u"3 files");
    EXPECT_EQ(Strings::FormatCount("ClipboardCharacters", 1), u"1 character");
    EXPECT_EQ(Strings::FormatCount("TrimRecentCount", 1), u"1 recent download");
    EXPECT_EQ(Strings::FormatCount("TrimRecentCount", 20), u"20 recent downloads");
    EXPECT_EQ(Strings::FormatCount("OnXOfYDisplays", 1, 1, 1), u"On 1 of 1 display");
    EXPECT_EQ(Strings::FormatCount("OnXOfYDisplays", 2, 1, 2), u"On 1 of 2 displays");
    EXPECT_EQ(Strings::FormatCount("QuibSummary", 1, 1, 4), u"1 widget · 4 cells");
    EXPECT_EQ(Strings::FormatCount("EditorCells", 1), Strings::Format("EditorCells", 1));
}

} // namespace
} // namespace VorleQuib
