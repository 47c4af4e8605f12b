/*
 * Builds the to-do settings rows over a store in a temporary folder, works their controls and
 * checks that each change is stored right away, with no save step.
 */
#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Features/Todos/TodosFeature.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(TodosPane, ShowsTheActivityRowsWithTheSwitchAndStoresEachChangeAtOnce)
{
    const TempFolder folder;
    const auto store = SettingsStore::Load(folder.Path("settings.json"));
    std::vector<Element*> rows;
    TodosFeature::BuildSettings(SettingsContext{*store}, [&](Element* row) { rows.push_back(row); });
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_TRUE(rows[3]->IsCollapsed()) << "block size hidden while the activity is off";
    EXPECT_TRUE(rows[4]->IsCollapsed());

    // The rows come without a common parent, and the search by name below needs one root to start
    // from.
    Grid holder;
    for (Element* row : rows)
        holder.Insert(*row);
    // The third row holds the activity switch as its last child.
    auto* activity = dynamic_cast<MacSwitch*>(rows[2]->Children().back());
    ASSERT_TRUE(activity);
    activity->Toggled.Raise(true);
    EXPECT_FALSE(rows[3]->IsCollapsed());
    EXPECT_FALSE(rows[4]->IsCollapsed());
    EXPECT_TRUE(store->Get<TodoListWidgetSettings>(TodoListWidgetSettings::Key).ShowActivity);
    // The width follows from the activity setting, so it changes with no setting of its own being
    // stored.
    EXPECT_EQ(store->Get<TodoListWidgetSettings>(TodoListWidgetSettings::Key).LayoutWidth(), 10);

    TapArgs tap;
    ProductivityUI::FindDescendant(holder, "Purple")->Tapped.Raise(tap);
    EXPECT_EQ(store->Get<TodoListWidgetSettings>(TodoListWidgetSettings::Key).ActivityCompletionColor,
              TodoActivityCompletionColor::Purple);
    // One tap lowers the number of days by one step, to 6.
    ProductivityUI::FindDescendant(holder, "Less")->Tapped.Raise(tap);
    EXPECT_EQ(store->Get<TodoListWidgetSettings>(TodoListWidgetSettings::Key).AutoArchiveCompletedAfterDays, 6);
    holder.Clear();
}
