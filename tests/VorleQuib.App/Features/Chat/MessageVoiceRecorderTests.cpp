#include "VorleQuib.App/Features/Chat/MessageVoiceRecorder.h"
#include "VorleQuib.Core/ChatMedia/VoiceAudio.h"
#include "support/SignalCount.h"
#include "support/Support.h"

#include <QFile>
#include <QFileInfo>

namespace VorleQuib {

namespace {

struct Recorder {
    TempFolder folder;
    bool denied = false;
    MessageVoiceRecorder recorder{{[] { return QString(); }, [this] { return denied; },
                                   [this] { return folder.Path("VorleQuib/Voice"); }}};

    std::optional<VoiceRecording> Finish()
    {
        std::optional<std::optional<VoiceRecording>> result;
        recorder.Finish([&](std::optional<VoiceRecording> recording) { result = std::move(recording); });
        EXPECT_TRUE(WaitUntil([&] { return result.has_value(); }));
        return result.value_or(std::nullopt);
    }
};

} // namespace

TEST(MessageVoiceRecorder, RecordsTheMicrophoneIntoAnOggOpusNote)
{
    Recorder r;
    ASSERT_EQ(r.recorder.Start(), RecordingStart::Started);
    EXPECT_EQ(r.recorder.Start(), RecordingStart::Started);
    ASSERT_TRUE(WaitUntil([&] { return r.recorder.Duration() > 0.3s && !r.recorder.Levels().empty(); }));

    // Paused, the microphone's samples are dropped and the meter adds nothing.
    r.recorder.TogglePause();
    const Seconds paused = r.recorder.Duration();
    const std::size_t levels = r.recorder.Levels().size();
    r.recorder.Capture(std::vector<float>(4800, 0.5f));
    SignalCount ticks(&r.recorder, &MessageVoiceRecorder::Changed);
    ASSERT_TRUE(WaitUntil([&] { return ticks.count() >= 2; }));
    EXPECT_EQ(r.recorder.Duration(), paused);
    EXPECT_EQ(r.recorder.Levels().size(), levels);
    r.recorder.TogglePause();
    r.recorder.Capture(std::vector<float>(24'000, 0.25f));

    const auto recording = r.Finish();
    ASSERT_TRUE(recording);
    EXPECT_FALSE(r.recorder.IsRecording());
    EXPECT_TRUE(QFileInfo(recording->Path).fileName().startsWith("voice-"));
    EXPECT_EQ(QFileInfo(recording->Path).fileName().size(), 6 + 32 + 4);
    EXPECT_EQ(recording->Levels.size(), 64u);
    EXPECT_GE(recording->Duration, 0.8s);
    QFile file(recording->Path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int bad = 0;
    EXPECT_GE(VoiceAudio::DecodeOggOpus(file, bad).size(), std::size_t(recording->Duration.count() * 48'000));
    file.close();
    MessageVoiceRecorder::Delete(*recording);
    EXPECT_FALSE(QFileInfo::exists(recording->Path));
}

TEST(MessageVoiceRecorder, GivesNoNoteWhenIdleTooShortOrDenied)
{
    Recorder r;
    SignalCount changes(&r.recorder, &MessageVoiceRecorder::Changed);
    r.recorder.Cancel();
    r.recorder.TogglePause();
    EXPECT_FALSE(r.Finish());
    EXPECT_EQ(changes.count(), 0);

    ASSERT_EQ(r.recorder.Start(), RecordingStart::Started);
    r.recorder.Cancel();
    EXPECT_FALSE(r.recorder.IsRecording());
    EXPECT_EQ(r.recorder.Duration(), 0s);

    // Under half a second.
    ASSERT_EQ(r.recorder.Start(), RecordingStart::Started);
    EXPECT_FALSE(r.Finish());

    r.denied = true;
    EXPECT_EQ(r.recorder.Start(), RecordingStart::Denied);
    EXPECT_FALSE(r.recorder.IsRecording());
}

} // namespace VorleQuib
