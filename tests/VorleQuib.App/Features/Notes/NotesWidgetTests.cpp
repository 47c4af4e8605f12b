/*
 * Tests that the note on screen and the delayed autosave agree, in the widget and in the settings
 * card. Both tests first point the shared ProductivityServices at a store in a fresh folder; the
 * notes and the autosave are reached through its static functions, so Initialize has to come
 * first.
 */
#include "VorleQuib.App/Features/Notes/NotesFeature.h"
#include "VorleQuib.App/Features/Productivity/ProductivityServices.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.Core/Notes/NotesStore.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QLocale>

#include "VorleQuib.Ui/Fixtures.h"
#include "support/StandInVorleHost.h"

using namespace VorleQuib;
using namespace VorleQuib::Testing;

TEST(NotesWidget, ANoteTypedWithinItsLastSecondSurvivesTheWidgetBeingShownAgain)
{
    TempFolder folder;
    const std::unique_ptr<SettingsStore> settings = SettingsStore::Load(folder.Path("settings.json"));
    ProductivityServices::Initialize(*settings);
    NotesStore& notes = ProductivityServices::Notes();
    notes.SavePlainText(notes.Current().Id, "Milk");
    StandInVorleHost host;
    Window shown{400, 200};
    // The window's root holds the widget, so the returned pointer is dead after Root.Clear() and
    // has to be fetched again.
    const auto show = [&] {
        auto& widget = shown.Root.Add<NotesWidget>(WidgetContext{*settings, host, 250, 100, 12});
        shown.Layout();
        return &widget;
    };

    NotesWidget* widget = show();
    EXPECT_EQ(widget->Box().Text(), "Milk");
    widget->Box().SetText("Milk, eggs");
    ASSERT_TRUE(ProductivityServices::NoteAutosave().IsPending());

    // The panel closes and opens again before the second is up: the new widget shows what was typed, and
    // showing it schedules no save of the older text.
    shown.Root.Clear();
    RunPendingEvents();
    widget = show();
    EXPECT_EQ(widget->Box().Text(), "Milk, eggs");
    EXPECT_FALSE(ProductivityServices::NoteAutosave().IsPending());

    // With nothing pending, a run must leave the typed text alone and not bring back "Milk".
    ProductivityServices::NoteAutosave().Run();
    EXPECT_EQ(notes.Current().PlainText, "Milk, eggs");
}

TEST(NotesPane, TellsWhenTheNoteWasLastSavedAndHowLongItIs)
{
    TempFolder folder;
    const std::unique_ptr<SettingsStore> settings = SettingsStore::Load(folder.Path("settings.json"));
    ProductivityServices::Initialize(*settings);
    NotesStore& notes = ProductivityServices::Notes();
    // Builds the pane afresh at each call, so it reflects the notes of that moment. The texts are
    // copied out because the blocks do not outlast holder.
    const auto card = [&] {
        Grid holder;
        NotesFeature::BuildSettings(SettingsContext{*settings}, [&](Element* row) { holder.Insert(*row); });
        QStringList texts;
        for (TextBlock* text : Descendants<TextBlock>(holder))
            texts << text->Text();
        holder.Clear();
        return texts;
    };

    notes.SavePlainText(notes.Current().Id, {});
    EXPECT_TRUE(card().contains("Nothing written yet"));
    EXPECT_TRUE(card().contains("0 characters"));

    // A save still waiting counts: the card shows what is kept.
    const Guid id = notes.Current().Id;
    // The save is only scheduled, never run by the test, yet the card must already count "Call
    // Ada" as 8 characters, the space included.
    ProductivityServices::NoteAutosave().Schedule([&] { notes.SavePlainText(id, "Call Ada"); });
    const QStringList texts = card();
    EXPECT_TRUE(texts.contains("8 characters")) << texts.join(", ").toStdString();
    EXPECT_TRUE(
        texts.contains(QLocale().toString(ToLocalTime(notes.Current().UpdatedAt), QLocale::ShortFormat)));
}
