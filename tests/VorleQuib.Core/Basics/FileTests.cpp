#include "VorleQuib.Core/Basics/JsonFile.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/StringCatalog.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(JsonFile, KeepsEveryUnreadableFileBeforeReplacingIt)
{
    const TempFolder folder;
    const LogCapture log;
    JsonFile file(folder.Path("data.json"), "test");
    EXPECT_FALSE(file.Load([](const Json&) {}));
    EXPECT_TRUE(log.Lines().isEmpty());

    folder.Write("data.json", "{\"first\":1,}");
    EXPECT_FALSE(file.Load([](const Json&) {}));
    folder.Write("data.json", "[2]");
    EXPECT_FALSE(file.Load([](const Json&) { throw JsonError("Expected an object."); }));
    file.Save(Json::Object{});

    EXPECT_EQ(folder.Read("data.json"), "{}");
    EXPECT_EQ(folder.Read("data.json.bad"), "[2]");
    EXPECT_EQ(folder.Read("data.json.bad1"), "{\"first\":1,}");
    EXPECT_EQ(log.Count("kept as data.json.bad"), 2);
}

TEST(Files, ReplaceReportsAFailureAndLeavesNothingBehind)
{
    const TempFolder folder;
    folder.Write("file", "x");
    EXPECT_THROW(Files::Replace(folder.Path("file/below"), "y"), FileError);
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{"file"});
}

TEST(Log, StartsEmptyAndWritesWholeLines)
{
    const TempFolder folder;
    Log::Open(folder.Write("logs/test.log", "from the last run\r\n"));
    Log::Info("area: {0}", "two\nlines");
    const QString text = folder.Read("logs/test.log");
    EXPECT_FALSE(text.contains("last run"));
    EXPECT_TRUE(text.contains(QRegularExpression(R"(\d\d:\d\d:\d\d\.\d{3} area: two\nlines\r\n$)"))) << text;
}

TEST(StringCatalog, MergesFilesInOrderAndFallsBackByLanguage)
{
    const TempFolder folder;
    folder.Write("Localizable.json", R"({"strings":{"Shared":{"localizations":{"en":"main"}}}})");
    folder.Write("a.json", R"({"strings":{"Order":{"localizations":{"en":"small"}}}})");
    folder.Write("Broken.json", "{");
    folder.Write("Z.json", R"({"strings":{ // comments and trailing commas are fine here
        "Shared":{"localizations":{"en":"other"}}, "Order":{"localizations":{"en":"capital"}},
        "Text":{"localizations":{"en":"en","pt-PT":"pt","zh-Hans":"hans","fr":""}},
        "German":{"localizations":{"de":"de"}},}})");
    const LogCapture log;
    const auto catalog = StringCatalog::LoadFolder(folder.Path());
    EXPECT_TRUE(log.Contains("Broken.json failed"));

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
