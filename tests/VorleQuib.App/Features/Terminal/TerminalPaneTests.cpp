/*
 * Builds the terminal settings cards in a test window, works their controls as a user would and
 * reads the result back from a settings store in a temporary folder. The fixture also records
 * which sections the pane asked to show and how many key changes the store raised. Its Build has
 * to run before anything else touches Column, which is null until then. The last test needs no
 * pane and checks how a line count maps to a choice.
 */
#include "VorleQuib.App/Features/Terminal/TerminalPane.h"
#include "VorleQuib.App/Settings/Kit/MacSlider.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Terminal/TerminalSettings.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Popups/PopupAnchor.h"

#include "VorleQuib.Ui/Fixtures.h"

#include <QFileDialog>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

// Member order matters: Store reads its path from Folder, and the window is declared after Store
// so that the cards, which hold a reference to it, are destroyed first.
struct PaneFixture {
    TempFolder Folder;
    std::unique_ptr<SettingsStore> Store = SettingsStore::Load(Folder.Path("settings.json"));
    std::vector<SettingsSection> Shown;
    Window Shown_{720, 1000};
    StackPanel* Column = nullptr;
    int Writes = 0;

    void Build()
    {
        Column = &Shown_.Root.Add<StackPanel>().Spacing(16);
        for (Element* card : TerminalPane::Build({.Store = *Store,
                             .ShowSection = [this](SettingsSection section) { Shown.push_back(section); }}))
            Column->Insert(*card);
        Shown_.Layout();
        // Connected after the cards are built, so Writes counts only what the test's own actions
        // change.
        QObject::connect(Store.get(), &SettingsStore::KeyChanged, [this](const QString&) { ++Writes; });
    }
    TerminalSettings Settings() { return Store->Get<TerminalSettings>("terminalSettings"); }
    void Tap(Element& element) { Shown_.Click(element.MapTo(nullptr, element.Bounds().center())); }
};

} // namespace

TEST(TerminalPane, TurnsTheTerminalOnAndLeadsToTheShortcutsInTheOpenWindow)
{
    PaneFixture pane;
    pane.Build();
    auto switches = Descendants<MacSwitch>(*pane.Column);
    ASSERT_FALSE(switches.empty());
    // Everything but the switch itself and the shortcut row waits for the terminal to be on.
    auto cards = pane.Column->Children();
    EXPECT_DOUBLE_EQ(cards[1]->Opacity(), 0.45);
    EXPECT_FALSE(cards[2]->IsHitTestVisible());
    pane.Tap(*switches.front());
    EXPECT_TRUE(pane.Settings().Enabled);
    EXPECT_DOUBLE_EQ(cards[1]->Opacity(), 1);

    Element* setUp = WithText(*pane.Column, "Set up ›");
    ASSERT_TRUE(setUp);
    pane.Tap(*setUp);
    EXPECT_EQ(pane.Shown, std::vector{SettingsSection::KeyboardShortcuts});

    // The folder dialog belongs to the settings window. Qt's own dialog stands in for the system's, which a
    // test cannot close (and which Wine's file dialog fails to create).
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    Element* choose = WithText(*pane.Column, QString::fromUtf8("Choose\u2026"));
    ASSERT_TRUE(choose);
    pane.Tap(*choose);
    QWidget* window = WindowOf(*pane.Column);
    ASSERT_TRUE(window);
    auto* dialog = window->findChild<QFileDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parentWidget(), window);
    // Closes the dialog without choosing a folder, before the window that owns it goes.
    dialog->reject();
}

TEST(TerminalPane, WritesAFieldOnceAndRoundsTheFontSize)
{
    PaneFixture pane;
    pane.Build();
    TextBox* shell = Descendants<TextBox>(*pane.Column).front();
    shell->Focus();
    shell->SetText("  /usr/bin/fish  ");
    pane.Shown_.Key(Qt::Key_Return, "\r");
    // Return stored the trimmed path. Entering that same path and moving the focus away gives the
    // field a second chance to write, but the value equals the stored one, so the count stays at
    // 1.
    shell->SetText("/usr/bin/fish");
    Descendants<TextBox>(*pane.Column)[1]->Focus();
    EXPECT_EQ(pane.Settings().ShellPath, "/usr/bin/fish");
    EXPECT_EQ(pane.Writes, 1);

    // Halves go to the even neighbour: 13.5 becomes 14, but 12.5 becomes 12, where rounding halves
    // up would give 13.
    for (const auto& [value, stored] : {std::pair(13.5, 14.0), std::pair(12.5, 12.0)}) {
        Descendants<MacSlider>(*pane.Column).front()->ValueChanged.Raise(value);
        EXPECT_EQ(pane.Settings().FontSize, stored) << value;
    }
}

TEST(TerminalPane, ShowsTheScrollbackChoiceAtOrBelowTheStoredLines)
{
    const struct {
        int lines, index;
    } cases[] = {{7500, 1}, {300, 0}, {50000, 3}, {1000, 0}};
    // A count between two choices takes the lower one, so 7500 gives index 1. The small count of
    // 300 still gives index 0, never a negative index.
    for (const auto& [lines, index] : cases) {
        TerminalSettings settings;
        settings.ScrollbackLines = lines;
        EXPECT_EQ(TerminalPane::ScrollbackIndex(settings.EffectiveScrollback()), index) << lines;
    }
}
