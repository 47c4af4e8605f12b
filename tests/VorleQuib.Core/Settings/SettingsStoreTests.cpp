/*
 * Runs a settings store against files in a temporary folder: load, change records or plain values,
 * save, then compare the tree in memory with the text on disk. A store that finds no usable
 * content starts from one seed, the pill layout. Signals are checked through a recorder that
 * appends both kinds to one list, so their order can be compared too. Records come out repaired,
 * while the raw tree keeps what was read until a key is set.
 */
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/MediaWidgetSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

/// What the store announced, in order.
struct Announcements {
    // The lambdas capture this and no context object ends the connections, so the recorder must
    // not move, nor may the store emit once it is gone.
    explicit Announcements(SettingsStore& store)
    {
        QObject::connect(&store, &SettingsStore::KeyChanged, [this](const QString& key) { Seen << key; });
        QObject::connect(&store, &SettingsStore::Changed, [this] { Seen << "(changed)"; });
    }
    QStringList Seen;
};

} // namespace

TEST(SettingsStore, AFirstStartSeedsThePillAndSavesIndentedWithCrLf)
{
    const TempFolder folder;
    for (const char* stored : {"", "{}"}) {
        // A text without a first character skips the write, so that round loads whatever the
        // shared folder holds; "{}" replaces what an earlier round saved.
        if (*stored)
            folder.Write("settings.json", stored);
        const auto store = SettingsStore::Load(folder.Path("settings.json"));
        EXPECT_EQ(store->Root(), Json::Parse(R"({"generalSettings":{"layoutStyle":"pill"}})")) << stored;
        EXPECT_EQ(store->Get<GeneralSettings>("generalSettings").LayoutStyle, VorleLayoutStyle::Pill);
        // The seed holds layoutStyle alone, so this size is the record's own default.
        EXPECT_EQ(store->Get<GeneralSettings>("generalSettings").HandleSize, (Size2{184, 8}));
        store->Save();
        EXPECT_EQ(folder.Read("settings.json"),
                  "{\r\n  \"generalSettings\": {\r\n    \"layoutStyle\": \"pill\"\r\n  }\r\n}");
    }
    EXPECT_FALSE(QFileInfo::exists(folder.Path("settings.json.bad")));
}

TEST(SettingsStore, AnUnreadableFileIsKeptAsideBeforeTheDefaultsAreSaved)
{
    // The first two texts break JSON's syntax, with a trailing comma and a comment; the last two
    // parse but have no object at the root. Load must treat both kinds alike.
    const char* unreadable[] = {
        R"({"generalSettings":{"demoMode":true},})",
        "// a comment\n{\"demoMode\":true}",
        R"([{"generalSettings":{}}])",
        "\"settings\"",
    };
    for (const char* stored : unreadable) {
        const TempFolder folder;
        folder.Write("settings.json", stored);
        const LogCapture log;
        const auto store = SettingsStore::Load(folder.Path("settings.json"));
        EXPECT_EQ(store->Root(), Json::Parse(R"({"generalSettings":{"layoutStyle":"pill"}})")) << stored;
        // Checked before Save, because the old text must already be kept when the defaults are
        // written to settings.json.
        EXPECT_EQ(folder.Read("settings.json.bad"), stored);
        EXPECT_TRUE(log.Contains("settings: the unreadable file is kept as settings.json.bad")) << stored;

        store->Save();
        EXPECT_EQ(folder.Read("settings.json.bad"), stored);
        EXPECT_TRUE(Json::TryParse(ViewOf(folder.Read("settings.json"))).has_value());
    }
}

TEST(SettingsStore, OnlyTheDamagedFieldDefaultsAndUnknownKeysSurvive)
{
    const TempFolder folder;
    folder.Write("settings.json",
                 R"({"future":{"x":[1,2.50]},"generalSettings":{"contentPadding":"wide",)"
                 R"("handleSize":[1e999,8],"demoMode":true,"later":1},"mediaWidgetSettings":null})");
    const auto store = SettingsStore::Load(folder.Path("settings.json"));
    const auto general = store->Get<GeneralSettings>("generalSettings");
    EXPECT_TRUE(general.DemoMode);
    EXPECT_EQ(general.ContentPadding, 12);
    // 1e999 is too large for a double, so the width is 184 again; 8 is both the stored and the
    // default height.
    EXPECT_EQ(general.HandleSize, (Size2{184, 8}));
    // The seed is not forced on a file that already has generalSettings: a missing layoutStyle
    // reads as the record's own default.
    EXPECT_EQ(general.LayoutStyle, VorleLayoutStyle::Vorle);
    EXPECT_EQ(store->Get<MediaWidgetSettings>("mediaWidgetSettings"), MediaWidgetSettings{});

    store->Save();
    const Json saved = Json::Parse(ViewOf(folder.Read("settings.json")));
    // Compared as text, since a trip through double would turn 2.50 into 2.5.
    EXPECT_EQ(saved["future"].Write(), R"({"x":[1,2.50]})");
    // What was never set is written back as it was found.
    EXPECT_EQ(saved["generalSettings"]["contentPadding"].AsString(), "wide");
}

TEST(SettingsStore, AnnouncesRealChangesOnlyAndServesNormalisedRecords)
{
    const TempFolder folder;
    const auto store = SettingsStore::Load(folder.Path("settings.json"));
    const Announcements announced(*store);

    // Neither write changes an answer of the store: the media record equals its defaults, and the
    // seed already says Pill. So no signal may follow.
    store->Set("mediaWidgetSettings", MediaWidgetSettings{});
    store->Update<GeneralSettings>("generalSettings", [](GeneralSettings settings) {
        settings.LayoutStyle = VorleLayoutStyle::Pill;
        return settings;
    });
    EXPECT_TRUE(announced.Seen.isEmpty());

    store->Update<GeneralSettings>("generalSettings", [](GeneralSettings settings) {
        settings.HandleSize = {999, 8};
        settings.Transluscent = true;
        return settings;
    });
    EXPECT_EQ(announced.Seen, (QStringList{"generalSettings", "(changed)"}));
    EXPECT_EQ(store->Get<GeneralSettings>("generalSettings").HandleSize, (Size2{250, 8}));
    // The raw tree holds 250 as well, so the width is clamped when the record is set and not just
    // when it is read.
    EXPECT_EQ(store->Root()["generalSettings"]["handleSize"].Write(), "[250,8]");
    // Set to true above but stored as false: normalising can change a flag as well as a number.
    EXPECT_EQ(store->Root()["generalSettings"]["transluscent"].AsBool(), false);

    store->SetValue("musicWorkspaceEnabled", false);
    store->SetValue("musicWorkspaceEnabled", false);
    // Two entries come from the update and two from the first SetValue; repeating the same value
    // adds none.
    EXPECT_EQ(announced.Seen.size(), 4);
    EXPECT_FALSE(store->GetValue("musicWorkspaceEnabled", true));
}

TEST(SettingsStore, PlainValuesFallBackWhenMissingOrOfAnotherKind)
{
    const TempFolder folder;
    folder.Write("settings.json", R"({"flag":true,"text":"x","null":null,"list":[true],"object":{"a":true},)"
                                  R"("count":3})");
    const auto store = SettingsStore::Load(folder.Path("settings.json"));
    // The fallback is false, so true can come from a real boolean alone; a list holding true or
    // the number 3 is not converted.
    const struct {
        const char* key;
        bool expected;
    } cases[] = {{"flag", true},    {"text", false},  {"null", false},   {"list", false},
                 {"object", false}, {"count", false}, {"missing", false}};
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(store->GetValue(key, false), expected) << key;
    EXPECT_EQ(store->GetValue("count", 0), 3);
    EXPECT_EQ(store->GetValue<QString>("text", "fallback"), "x");
    EXPECT_EQ(store->GetValue<QString>("count", "fallback"), "fallback");
}

TEST(SettingsStore, ResetForgetsAllButTheKeptKeysAndSeedsThePill)
{
    const TempFolder folder;
    folder.Write("settings.json", R"({"onboardingCompleted":true,"generalSettings":{"demoMode":true},)"
                                  R"("lastUpdateCheckDate":"2026-01-01","terminalSettings":{"a":1}})");
    const auto store = SettingsStore::Load(folder.Path("settings.json"));
    // The two calls add up, as a key from each survives. lastVersionNumber is not in the file, and
    // the reset must not create it.
    store->KeepOnReset({"lastUpdateCheckDate"});
    store->KeepOnReset({"onboardingCompleted", "lastVersionNumber"});
    store->Set("mediaWidgetSettings", MediaWidgetSettings{.ShowLyrics = false});
    ASSERT_TRUE(store->Get<GeneralSettings>("generalSettings").DemoMode);
    const Announcements announced(*store);

    store->ResetDefaults();
    // generalSettings is named once although it is both cleared and seeded again; the kept keys
    // are not named, and Changed comes once at the end.
    EXPECT_EQ(announced.Seen,
              (QStringList{"generalSettings", "terminalSettings", "mediaWidgetSettings", "(changed)"}));
    EXPECT_EQ(store->Root(), Json::Parse(R"({"onboardingCompleted":true,"lastUpdateCheckDate":"2026-01-01",)"
                                         R"("generalSettings":{"layoutStyle":"pill"}})"));
    EXPECT_FALSE(store->Get<GeneralSettings>("generalSettings").DemoMode);
    EXPECT_EQ(store->Get<GeneralSettings>("generalSettings").LayoutStyle, VorleLayoutStyle::Pill);
    EXPECT_TRUE(store->Get<MediaWidgetSettings>("mediaWidgetSettings").ShowLyrics);
}
