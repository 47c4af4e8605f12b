#include "VorleQuib.App/Features/Chat/MicrophonePicker.h"
#include "VorleQuib.App/Settings/Kit/PopupButton.h"
#include "VorleQuib.Core/Chat/MessageModel.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "support/Support.h"

namespace VorleQuib {

TEST(MicrophonePicker, SelectsTheStoredMicrophoneElseTheDefaultAndStoresTheChoice)
{
    TempFolder folder;
    auto settings = SettingsStore::Load(folder.Path("settings.json"));
    settings->Edit<MessagesSettings>(MessagesSettings::Key, [](MessagesSettings& s) { s.Microphone = "b"; });
    MicrophonePicker picker(*settings);
    const std::vector<AudioInput> microphones{{"a", "Desk"}, {"b", "Headset"}};

    picker.Show(microphones);
    ASSERT_TRUE(picker.Choice());
    EXPECT_EQ(picker.Choice()->SelectedIndex(), 2);

    settings->Edit<MessagesSettings>(MessagesSettings::Key,
                                     [](MessagesSettings& s) { s.Microphone = "unplugged"; });
    picker.Show(microphones);
    EXPECT_EQ(picker.Choice()->SelectedIndex(), 0);

    picker.Choice()->SelectionChanged.Raise(1);
    EXPECT_EQ(settings->Get<MessagesSettings>(MessagesSettings::Key).Microphone, "a");
    EXPECT_EQ(settings->Get<MessagesSettings>(MessagesSettings::Key).DisplayDuration, 10);
}

} // namespace VorleQuib
