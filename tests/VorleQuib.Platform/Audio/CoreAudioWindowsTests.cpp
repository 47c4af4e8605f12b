/*
 * Exercises the thin helpers over Core Audio: turning result codes into exceptions, finding
 * devices, and taking or releasing interface pointers. The fixture enters a COM apartment before
 * each test and leaves it afterwards, since the device calls need one on their thread. Lookups
 * that find nothing are expected to give an empty pointer, not an exception.
 */
#include "VorleQuib.Platform/Audio/Windows/CoreAudio.h"

#include "support/Support.h"

#include <gtest/gtest.h>

using namespace VorleQuib;

// Against the system's own Core Audio objects (Wine's, served by the desktop's sound server).

class CoreAudioOnWindows : public testing::Test {
protected:
    void SetUp() override { entered_ = CoreAudio::EnterApartment(); }
    void TearDown() override
    {
        // CoUninitialize must balance a successful entry, so it is called only if SetUp() made
        // one.
        if (entered_)
            CoreAudio::CoUninitialize();
    }

private:
    bool entered_ = false;
};

TEST_F(CoreAudioOnWindows, CheckThrowsForFailureCodesOnly)
{
    EXPECT_NO_THROW(CoreAudio::Check(S_OK, "Start"));
    // S_FALSE is a success code although it is not S_OK, so a comparison with S_OK alone would be
    // wrong here.
    EXPECT_NO_THROW(CoreAudio::Check(S_FALSE, "Start"));
    try {
        CoreAudio::Check(HRESULT(0x88890004), "GetBuffer");
        FAIL() << "no failure";
    } catch (const AudioError& error) {
        EXPECT_STREQ(error.what(), "GetBuffer failed: 0x88890004");
        EXPECT_EQ(error.Code(), 0x88890004u);
    }
}

TEST_F(CoreAudioOnWindows, FindsDevicesAndTheirNames)
{
    auto output = CoreAudio::DefaultEndpoint(CoreAudio::RenderFlow, CoreAudio::MultimediaRole);
    ASSERT_TRUE(output);
    EXPECT_FALSE(CoreAudio::FriendlyName(output.Get()).isEmpty());
    auto volume = CoreAudio::Activate<IAudioEndpointVolume>(output.Get(), CoreAudio::EndpointVolumeId);
    EXPECT_TRUE(volume);
    // Free() also clears the pointer it is given, so the released interface cannot be used through
    // it by mistake.
    CoreAudio::Free(volume);
    EXPECT_FALSE(volume);
    EXPECT_FALSE(CoreAudio::Activate<IAudioClient>(nullptr, CoreAudio::AudioClientId));

    EXPECT_TRUE(CoreAudio::DefaultInput());
    const auto inputs = CoreAudio::Inputs();
    ASSERT_FALSE(inputs.empty());
    EXPECT_TRUE(CoreAudio::Input(inputs.front().Id));
    // A missing, an empty and an unknown identifier all give no device here; there is no fall back
    // to the default one.
    for (const auto& id :
         {std::optional<QString>(), std::optional<QString>(""), std::optional<QString>("{nothing}")})
        EXPECT_FALSE(CoreAudio::Input(id)) << id.value_or("(missing)");

    EXPECT_EQ(CoreAudio::TakeString(nullptr), "");
    EXPECT_FALSE(CoreAudio::Wrap<IMMDevice>(nullptr, CoreAudio::DeviceEnumeratorId));
}

TEST_F(CoreAudioOnWindows, AnObjectWithoutTheInterfaceWrapsAsNothing)
{
    auto output = CoreAudio::DefaultEndpoint(CoreAudio::RenderFlow, CoreAudio::MultimediaRole);
    ASSERT_TRUE(output);
    // Wrap takes the reference it is handed: give it one of its own.
    output->AddRef();
    EXPECT_FALSE(CoreAudio::Wrap<IAudioClient>(output.Get(), CoreAudio::AudioClientId));
    // The wrap above used up its reference even though it gave nothing, so the second one needs a
    // reference too.
    output->AddRef();
    EXPECT_TRUE(CoreAudio::Wrap<IMMDevice>(output.Get(), __uuidof(IMMDevice)));
}
