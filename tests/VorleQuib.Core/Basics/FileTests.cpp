/*
 * Covers loading, saving, logging and text lookup against real files in a temporary folder, with
 * much of the weight on damaged input. LogCapture is created before the calls under test, since
 * the expected result is often a log line as well as a return value. The catalogue tests load a
 * whole folder at a time, so the file names matter: they decide the order in which files are
 * merged.
 */
#include "VorleQuib.Core/Basics/JsonFile.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/StringCatalog.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(JsonFile, KeepsEveryUnreadableFileBeforeReplacingIt)
{
    const TempFolder folder;
    const LogCapture log;
    JsonFile file(folder.Path("data.json"), "test");
    // A missing file is not damage: Load returns false, and nothing is logged.
    EXPECT_FALSE(file.Load([](const Json&) {}));
    EXPECT_TRUE(log.Lines().isEmpty());

    folder.Write("data.json", "{\"first\":1,}");
    EXPECT_FALSE(file.Load([](const Json&) {}));
    folder.Write("data.json", "[2]");
    // A JsonError thrown by the reader counts as damage too, although "[2]" is valid JSON. Each
    // damaged file is put aside by the Load that met it, before the next Write or Save can
    // overwrite it.
    EXPECT_FALSE(file.Load([](const Json&) { throw JsonError("Expected an object."); }));
    file.Save(Json::Object{});

    EXPECT_EQ(folder.Read("data.json"), "{}");
    // The newest damaged file holds the plain .bad name, and the earlier one is found under .bad1.
    EXPECT_EQ(folder.Read("data.json.bad"), "[2]");
    EXPECT_EQ(folder.Read("data.json.bad1"), "{\"first\":1,}");
    EXPECT_EQ(log.Count("kept as data.json.bad"), 2);
}

TEST(Files, ReplaceReportsAFailureAndLeavesNothingBehind)
{
    const TempFolder folder;
    folder.Write("file", "x");
    // "file" is a regular file and cannot act as a folder, so nothing can be created below it.
    EXPECT_THROW(Files::Replace(folder.Path("file/below"), "y"), FileError);
    // A temporary file left by the failed write would appear in this listing.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{"file"});
}

TEST(Files, MoveOverReplacesAnExistingFileOrLeavesItWhole)
{
    const TempFolder folder;
    folder.Write("tool", "old");
    Files::MoveOver(folder.Write("tool.part", "new"), folder.Path("tool"));
    EXPECT_EQ(folder.Read("tool"), "new");
    EXPECT_FALSE(QFileInfo::exists(folder.Path("tool.part")));

    // The source does not exist, so the move has to fail before it touches the target.
    EXPECT_THROW(Files::MoveOver(folder.Path("missing.part"), folder.Path("tool")), FileError);
    EXPECT_EQ(folder.Read("tool"), "new");
}

TEST(Log, StartsEmptyAndWritesWholeLines)
{
    const TempFolder folder;
    Log::Open(folder.Write("logs/test.log", "from the last run\r\n"));
    Log::Info("area: {0}", "two\nlines");
    const QString text = folder.Read("logs/test.log");
    EXPECT_FALSE(text.contains("last run"));
    // The break inside the argument stays a bare \n; only the end of the entry is \r\n.
    EXPECT_TRUE(text.contains(QRegularExpression(R"(\d\d:\d\d:\d\d\.\d{3} area: two\nlines\r\n$)"))) << text;
}

TEST(StringCatalog, MergesFilesInOrderAndFallsBackByLanguage)
{
    const TempFolder folder;
    folder.Write("Localizable.json", R"({"strings":{"Shared":{"localizations":{"en":"main"}}}})");
    folder.Write("a.json", R"({"strings":{"Order":{"localizations":{"en":"small"}}}})");
    folder.Write("Broken.json", "{");
    // Upper case sorts before lower case, so Z.json is read before a.json, and the first file to
    // define a key wins: Order gives "capital" while Shared keeps "main" from Localizable.json.
    folder.Write("Z.json", R"({"strings":{ // comments and trailing commas are fine here
        "Shared":{"localizations":{"en":"other"}}, "Order":{"localizations":{"en":"capital"}},
        "Text":{"localizations":{"en":"en","pt-PT":"pt","zh-Hans":"hans","fr":""}},
        "German":{"localizations":{"de":"de"}},}})");
    const LogCapture log;
    const auto catalog = StringCatalog::LoadFolder(folder.Path());
    EXPECT_TRUE(log.Contains("Broken.json failed"));

    // With no languages given, English is used. pt-BR settles for the pt-PT text, but zh-Hant-TW
    // does not take zh-Hans and goes on to English. An empty text counts as found, so fr-CA gives
    // "". German has neither French nor English, which leaves the key itself.
    const struct {
        const char* key;
        QStringList languages;
        const char* text;
    } cases[] = {
        {"Shared", {}, "main"},         {"Order", {}, "capital"},
        {"Unknown", {"en"}, "Unknown"}, {"Text", {"pt-BR"}, "pt"},
        {"Text", {"zh-Hant-TW"}, "en"}, {"Text", {"zh-Hans-CN"}, "hans"},
        {"Text", {"it", "fr-CA"}, ""},  {"German", {"fr", "en-GB"}, "German"},
    };
    for (const auto& [key, languages, text] : cases)
        EXPECT_EQ(catalog.Get(key, languages), text) << key << ' ' << languages.join(',');
}

TEST(StringCatalog, SkipsABrokenFileWhole)
{
    const TempFolder folder;
    folder.Write("a.json", R"({"languages":["de"],"strings":{"Kept":{"localizations":{"en":"kept"}}}})");
    // The first key reads well; the second does not, and with it the file goes.
    folder.Write("b.json", R"({"languages":["fr"],"strings":{"Early":{"localizations":{"en":"early"}},
        "Bad":{"localizations":{"en":7}}}})");
    folder.Write("c.json", R"(["not", "a", "catalogue"])");
    // The entry Plain is a string where an object is expected, which discards all of d.json,
    // including its readable Twice.
    folder.Write("d.json", R"({"strings":{"Twice":{"localizations":{"en":"first","de":"erst"}},
        "Twice":{"localizations":{"fr":"second","pt-PT":"pt","pt-BR":"br","pt-PT":"pt again"}},
        "Plain":"not an entry"}})");
    folder.Write("e.json", R"({"strings":{"Twice":{"localizations":{"en":"later file"}}}})");
    folder.Write("f.json", "null");
    const LogCapture log;
    const auto catalog = StringCatalog::LoadFolder(folder.Path());
    EXPECT_TRUE(log.Contains("b.json failed"));
    EXPECT_TRUE(log.Contains("c.json failed"));
    EXPECT_TRUE(log.Contains("d.json failed"));
    // The three failures are b, c and d: a file holding just null adds no entries and is not
    // reported.
    EXPECT_EQ(log.Count("failed"), 3);
    EXPECT_EQ(catalog.Get("Kept", {}), "kept");
    EXPECT_EQ(catalog.Get("Early", {}), "Early");
    // The language list of b.json is dropped along with its texts, so fr does not appear.
    EXPECT_EQ(catalog.Languages, QStringList{"de"});
    EXPECT_EQ(catalog.Get("Twice", {}), "later file");

    // Within one file the last text of a key counts.
    folder.Write("d.json", R"({"strings":{"Twice":{"localizations":{"en":"first","de":"erst"}},
        "Twice":{"localizations":{"fr":"second","pt-PT":"pt","pt-BR":"br","pt-PT":"pt again"}}}})");
    // Now that d.json loads, it comes before e.json and supplies Twice. Its second Twice replaces
    // the first one whole, so de and en are both gone and a request for de ends at the key.
    const auto mended = StringCatalog::LoadFolder(folder.Path());
    EXPECT_EQ(mended.Get("Twice", {"de"}), "Twice");
    EXPECT_EQ(mended.Get("Twice", {"fr-CA"}), "second");
    // A bare pt picks pt-PT over pt-BR, and the repeated pt-PT gives its last text.
    EXPECT_EQ(mended.Get("Twice", {"pt"}), "pt again");
}

TEST(Strings, ListsEachLanguageOnceAndNeverFails)
{
    // The culture is added after the preferred languages unless it is already there. Empty names
    // and repeats are dropped, but the comparison respects case: en-us and en-US both stay.
    const struct {
        QStringList preferred;
        const char* culture;
        QStringList expected;
    } cases[] = {
        {{"de-CH", "en-US"}, "en-US", {"de-CH", "en-US"}},
        {{}, "fr-FR", {"fr-FR"}},
        {{"", "pt-BR", "pt-BR"}, "", {"pt-BR"}},
        {{"en-us"}, "en-US", {"en-us", "en-US"}},
    };
    for (const auto& [preferred, culture, expected] : cases)
        EXPECT_EQ(Strings::UserLanguages(preferred, culture), expected) << preferred.join(',').toStdString();

    const LogCapture log;
    EXPECT_EQ(Strings::Get("NoSuchKeyAnywhere"), "NoSuchKeyAnywhere");
    // The second lookup returns the key again without a second log line.
    EXPECT_EQ(Strings::Get("NoSuchKeyAnywhere"), "NoSuchKeyAnywhere");
    EXPECT_EQ(log.Count("strings: no text for NoSuchKeyAnywhere"), 1);
}

TEST(JsonFile, KeepsADamagedFileUntilTheFirstSaveUnderItsTime)
{
    const TempFolder folder;
    ManualClock clock;
    // With KeptUntilSave the damaged file stays in place after Load, and Save moves it aside
    // before writing. The clock is passed in so that the test can work out the time in the new
    // name.
    JsonFile file(folder.Path("timers.json"), "test", {.Indented = true}, JsonFile::Unreadable::KeptUntilSave,
                  clock.Source());
    folder.Write("timers.json", "[1,");
    EXPECT_FALSE(file.Load([](const Json&) {}));
    EXPECT_EQ(folder.Read("timers.json"), "[1,");
    file.Save(Json::Array{});
    // The name uses local time to the second. The manual clock is not moved in this test, so both
    // saves share one stamp.
    const QString stamp = ToLocalTime(clock.Time).toString("yyyyMMdd-HHmmss");
    EXPECT_EQ(folder.Read("timers.json.damaged-" + stamp), "[1,");

    // A second damaged file in the same second gets a number.
    folder.Write("timers.json", "{");
    EXPECT_FALSE(file.Load([](const Json&) {}));
    file.Save(Json::Array{});
    EXPECT_EQ(folder.Read("timers.json.damaged-" + stamp + "-1"), "{");
    EXPECT_EQ(folder.Read("timers.json"), "[]");
}
