/*
 * Drops data on the drop area, taps a tile of the shelf, and checks what the tray holds, which
 * mode the panel ends in and which files remain on disk. A drop passes through DragEnter() and
 * Drop(); its entries can arrive on a later turn of the event loop, so the tests wait for them.
 * The tray is shared by the whole program, so each table-driven case clears it first.
 */
#include "EmptyTrayTest.h"
#include "VorleQuib.App/Features/Tray/DropAreaController.h"
#include "VorleQuib.App/Features/Tray/TrayFileTile.h"
#include "VorleQuib.App/Features/Tray/TrayService.h"
#include "VorleQuib.App/Features/Tray/TrayShelf.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Tray/TraySettings.h"
#include "support/StandInVorleHost.h"
#include "support/Support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

/// The program's one tray, emptied before and after each test, and an overlay window that can open the tray and
/// the drop area.
class DropAreaTest : public Testing::EmptyTrayTest {
protected:
    /// A drag that the window accepted, then dropped where no tile is (the stand-in window draws no view).
    void DragAndDrop(const DraggedData& data)
    {
        // A failed ASSERT leaves only this helper, and the calling test goes on with its own
        // checks.
        ASSERT_TRUE(controller_.DragEnter(data, {10, 10}));
        EXPECT_EQ(host_.Controller().Mode(), VorleMode::Dragging);
        controller_.Drop(data, {10, 10});
        EXPECT_FALSE(host_.Dragging) << "the drop ends the drag";
    }

    // The controller is built from the host and the settings, so it has to be declared after both.
    std::unique_ptr<SettingsStore> settings_ = SettingsStore::Load(folder_.Path("settings.json"));
    Testing::StandInVorleHost host_{{}, 0, {VorleMode::Quib, VorleMode::Tray, VorleMode::Dragging}};
    DropAreaController controller_{host_, *settings_};
};

} // namespace

TEST_F(DropAreaTest, DroppedTextAndLinksBecomeFilesOfTheTrayAndLeaveNoStagingFolder)
{
    struct Case {
        const char* text;
        const char* name;
        QByteArray contents;
    };
    // The link loses the blanks and line breaks around it but keeps its %20. The plain text is
    // stored byte for byte, with its quotes and percent sign.
    const Case cases[] = {
        {"\n https://example.com/a%20b \n", "Dropped Link.url",
         "[InternetShortcut]\r\nURL=https://example.com/a%20b\r\n"},
        {"two words 'and' 50%", "Dropped Text.txt", "two words 'and' 50%"},
    };
    // Compared as a whole list later, so folders that were there before the test don't count
    // against it.
    const QStringList before = StagingFolders();
    for (const Case& c : cases) {
        Clear();
        DragAndDrop({{}, QString::fromUtf8(c.text)});
        ASSERT_TRUE(WaitUntil([] { return !TrayService::Store().Entries().empty(); })) << c.name;
        EXPECT_EQ(Names(), QStringList{c.name});
        const TrayEntry& entry = TrayService::Store().Entries().front();
        EXPECT_TRUE(entry.IsStoredFile) << "kept in the tray's own folder, not in the staging folder";
        QFile file(entry.Path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(file.readAll(), c.contents);
        EXPECT_EQ(host_.Controller().Mode(), VorleMode::Tray) << "the tray shows what was dropped";
        // The folder may go only after its file has reached the tray, so its removal can come
        // later than the entry and is waited for.
        EXPECT_TRUE(WaitUntil([&] { return StagingFolders() == before; })) << "the staging folder is removed";
    }
}

TEST_F(DropAreaTest, BlankTextIsDroppedAsALeaveAndADisabledTrayClosesThePanel)
{
    const QString own = folder_.Write("kept.txt", "mine");
    struct Case {
        const char* name;
        bool trayHasEntries, trayOn;
        DraggedData data;
        VorleMode after;
    };
    // Blank text ends as if the drag had left: closed over an empty tray, but on the tray when it
    // has entries. With the tray off the panel closes even when there are entries, though the
    // dropped item is still added.
    const Case cases[] = {
        {"blank text, empty tray", false, true, {{}, QStringLiteral(" \r\n\t ")}, VorleMode::Closed},
        {"blank text, tray with entries", true, true, {{}, QStringLiteral("   ")}, VorleMode::Tray},
        {"files, tray off", false, false, {{own}, std::nullopt}, VorleMode::Closed},
        {"text, tray off", true, false, {{}, QStringLiteral("words")}, VorleMode::Closed},
    };
    for (const Case& c : cases) {
        Clear();
        if (c.trayHasEntries)
            TrayService::Store().Add({folder_.Write("already.txt", "a")});
        // Set for every case, because the settings outlive a pass of the loop and an earlier case
        // may have switched the tray off.
        settings_->Update<TraySettings>(TraySettings::Key, [&](TraySettings tray) {
            tray.Enabled = c.trayOn;
            return tray;
        });
        // Taken after the optional first entry, so a drop that counts goes from 0 to 1 for the
        // file and from 1 to 2 for the text.
        const QStringList before = Names();
        DragAndDrop(c.data);
        EXPECT_EQ(host_.Controller().Mode(), c.after) << c.name;
        // The text is optional: a drop of files has none and belongs in the other branch.
        if (c.data.Text && c.data.Text->trimmed().isEmpty())
            EXPECT_EQ(Names(), before) << c.name << ": blank text adds nothing";
        else
            EXPECT_TRUE(WaitUntil([&] { return Names().size() == before.size() + 1; }))
                << c.name << ": the tray still takes the drop";
    }
    EXPECT_TRUE(QFileInfo::exists(own)) << "the user's file stays where it was";
}

TEST_F(DropAreaTest, ATilesRemoveButtonTakesThatTileAloneWhileOthersAreSelected)
{
    QStringList paths;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        paths << folder_.Write(name, name);
    TrayService::Store().Add(paths);
    // Returns a copy from the store as it is at that moment, so indexes mean something else once
    // an entry is removed.
    const auto entry = [](int index) { return TrayService::Store().Entries()[std::size_t(index)]; };
    TrayService::Selection().Click(entry(0).Id, false, false);
    // Now a.txt and b.txt are both selected and c.txt isn't. A button that acted on the selection
    // would leave c.txt alone in the tray.
    TrayService::Selection().Click(entry(1).Id, false, true);

    TrayShelf shelf(host_, 500, 100, false);
    shelf.OnVisibleChanged(true);
    TrayFileTile* tile = shelf.TileOf(entry(0).Id);
    ASSERT_TRUE(tile);
    // The button is found by its localized name, so the lookup works in whichever language the
    // strings are loaded.
    Element* remove = nullptr;
    for (Element* child : tile->Children())
        if (child->AccessibleName() == Strings::Get("TrayRemoveFromTray"))
            remove = child;
    ASSERT_TRUE(remove);
    TapArgs tap;
    tap.Source = remove;
    remove->Tapped.Raise(tap);

    EXPECT_EQ(Names(), (QStringList{"b.txt", "c.txt"})) << "the other selected tile stays";
    for (const QString& path : paths)
        EXPECT_TRUE(QFileInfo::exists(path)) << "the user's own files stay";
}
