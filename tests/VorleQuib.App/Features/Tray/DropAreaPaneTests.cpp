/*
 * Builds the pane's cards on a store in a temporary folder, raises the controls' signals by hand
 * and reads the record back after each one. No save step comes between, so each check shows that
 * the handler itself wrote to the store. The steps share one record, so later checks also show
 * that earlier edits survive.
 */
#include "VorleQuib.App/Features/Tray/DropAreaPane.h"
#include "VorleQuib.App/Settings/Kit/MacSlider.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/PopupButton.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Tray/DropAreaSettings.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Text/TextBlock.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

/// Every element of type T below `root`, in tree order.
template <class T>
std::vector<T*> All(Element& root)
{
    std::vector<T*> found;
    if (auto* match = dynamic_cast<T*>(&root))
        found.push_back(match);
    // Depth first, so indexes such as switches[2] below follow the order of the controls in the
    // pane.
    for (Element* child : root.Children())
        for (T* inner : All<T>(*child))
            found.push_back(inner);
    return found;
}

// The first match in tree order wins; null when no element bears the name.
Element* Named(Element& root, const QString& name)
{
    for (Element* element : All<Element>(root))
        if (element->AccessibleName() == name)
            return element;
    return nullptr;
}

} // namespace

TEST(DropAreaPane, ShowsTheRecordAndWritesEachControlAtOnce)
{
    const TempFolder folder;
    const auto store = SettingsStore::Load(folder.Path("settings.json"));
    store->Update<DropAreaSettings>(DropAreaSettings::Key, [](DropAreaSettings settings) {
        settings.Size = {{30}, {5}};
        settings.QuibVideoDownloadFolderPath = QStringLiteral("/media/videos");
        return settings;
    });
    const auto record = [&] { return store->Get<DropAreaSettings>(DropAreaSettings::Key); };

    Grid holder;
    for (Element* card : DropAreaPane(SettingsContext{*store}))
        holder.Insert(*card);

    const auto sliders = All<MacSlider>(holder);
    ASSERT_EQ(sliders.size(), 1u);
    EXPECT_EQ(sliders[0]->Value(), 24) << "a width stored by hand beyond the range shows at its end";
    // Rounding half up would give 13 here, so the value tells the two rules apart. The same write
    // turns the 5 stored rows into 2.
    sliders[0]->ValueChanged.Raise(12.5);
    EXPECT_EQ(record().Size, (GridSize{{12}, {2}})) << "halves to even, and always two rows";

    const auto switches = All<MacSwitch>(holder);
    ASSERT_EQ(switches.size(), 4u);
    switches[2]->Toggled.Raise(false);
    EXPECT_FALSE(record().QuibVideoAutoOpenTrim);
    EXPECT_TRUE(record().QuibVideoEnabled) << "one field at a time";

    const auto choices = All<PopupButton>(holder);
    ASSERT_EQ(choices.size(), 1u);
    choices[0]->SelectionChanged.Raise(2);
    EXPECT_EQ(record().QuibVideoDownloadQuality, QuibVideoDownloadQuality::P1080);

    // Reset stores a blank folder, which then reads as the user's Downloads folder.
    const auto texts = All<TextBlock>(holder);
    // Found while the text still names the folder; the check after the reset reads this same
    // block, so the pane has to change its text in place.
    const auto shown = std::ranges::find_if(texts, [](TextBlock* t) { return t->Text().contains("videos"); });
    ASSERT_NE(shown, texts.end());
    Element* reset = Named(holder, "Reset");
    ASSERT_TRUE(reset);
    TapArgs tap;
    reset->Tapped.Raise(tap);
    EXPECT_EQ(record().QuibVideoDownloadFolderPath, QString());
    EXPECT_FALSE((*shown)->Text().contains("videos"));
    EXPECT_EQ(record().Size, (GridSize{{12}, {2}}));
    holder.Clear();
}
