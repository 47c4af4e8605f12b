/*
 * Collects microphone samples in memory and turns them into an Ogg Opus file in the background
 * once the recording is finished. Start opens the device, whose callback appends to samples_
 * through Capture, while a 100 ms timer runs Tick to add a meter value and watch the length limit.
 * Finish and Cancel both go through StopMicrophone; Finish then passes the samples to Encode,
 * while Cancel discards them. samples_ is shared between threads and guarded by lock_, and paused_
 * is atomic because Capture reads it without the lock.
 */
#include "VorleQuib.App/Features/Chat/MessageVoiceRecorder.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Guid.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/ChatMedia/VoiceAudio.h"
#include "VorleQuib.Platform/Audio/Audio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace VorleQuib {

namespace {

// A tenth of a second of samples, the same span as the meter's timer, so successive meter values
// cover successive stretches of sound.
constexpr std::size_t MeterSamples = VoiceAudio::SampleRate / 10;
constexpr std::size_t ShortestSamples = VoiceAudio::SampleRate / 2;

// Runs on a background thread and reports trouble by throwing; Finish turns the exception into an
// empty result.
VoiceRecording Encode(const QString& folder, const std::vector<float>& samples)
{
    // The folder holds what the user said: only its owner may enter it.
    const QString parent = QFileInfo(folder).absolutePath();
    // mkdir makes only the last level, so the parent path has to exist first; the owner-only
    // permissions apply to that last level alone.
    if (!QFileInfo(folder).isDir() &&
        (!QDir().mkpath(parent) ||
         !QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)))
        throw FileError("Couldn't create " + QDir::toNativeSeparators(folder) + ".");
    const QString path = folder + "/voice-" + FormatGuid(NewGuid()).remove('-').toLower() + ".ogg";
    QFile file(path);
    // NewOnly makes the open fail when the name is taken, so an existing file is not overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw FileError("Couldn't create " + QDir::toNativeSeparators(path) + ": " + file.errorString());
    VoiceAudio::EncodeOggOpus(samples, file);
    // Buffered bytes can still fail to reach the file, so the flush is checked before the path is
    // handed out.
    if (!file.flush())
        throw FileError("Couldn't write " + QDir::toNativeSeparators(path) + ": " + file.errorString());
    return {path, VoiceAudio::Levels(samples, 64), Seconds(double(samples.size()) / VoiceAudio::SampleRate)};
}

} // namespace

MessageVoiceRecorder::MessageVoiceRecorder(Sources sources) : sources_(std::move(sources)) {}

MessageVoiceRecorder::~MessageVoiceRecorder()
{
    if (microphone_)
        microphone_->Dispose();
}

// Calling it during a recording changes nothing and reports Started. recording_ is set only once
// the microphone has started, so an exception leaves it false and the catch block has just the
// device to drop.
RecordingStart MessageVoiceRecorder::Start()
{
    if (recording_)
        return RecordingStart::Started;
    if (sources_.Denied())
        return RecordingStart::Denied;
    try {
        const QString device = sources_.Microphone();
        auto microphone = std::make_shared<MicrophoneCapture>(
            VoiceAudio::SampleRate, device.isEmpty() ? std::nullopt : std::optional<QString>(device));
        Log::Info("messages: recording from " + microphone->DeviceName());
        {
            const std::scoped_lock lock(lock_);
            samples_.clear();
        }
        levels_.clear();
        paused_ = false;
        microphone->OnData([this](std::span<const float> samples) { Capture(samples); });
        microphone->OnStopped([](std::exception_ptr failure) {
            if (!failure)
                return;
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                Log::Info("messages: microphone lost: " + QString::fromUtf8(error.what()));
            }
        });
        microphone_ = microphone;
        microphone->Start();
        recording_ = true;
        meter_.Repeat(100ms, [this] { Tick(); });
        emit Changed();
        return RecordingStart::Started;
    } catch (const std::exception& error) {
        microphone_.reset();
        const QString message = QString::fromUtf8(error.what());
        Log::Info("messages: microphone didn't open: {0}: {1}", TypeName(typeid(error)), message);
        // The error text is all that separates the two cases here: a message with this code in it
        // becomes Denied, any other becomes Failed.
        return message.contains("0x80070005", Qt::CaseInsensitive) ? RecordingStart::Denied
                                                                   : RecordingStart::Failed;
    }
}

// Blocks that arrive during a pause are dropped, so Duration, which counts samples, leaves the
// pause out.
void MessageVoiceRecorder::Capture(std::span<const float> samples)
{
    if (paused_)
        return;
    const std::scoped_lock lock(lock_);
    samples_.insert(samples_.end(), samples.begin(), samples.end());
}

void MessageVoiceRecorder::Tick()
{
    if (!recording_)
        return;
    if (!paused_) {
        std::vector<float> last;
        {
            const std::scoped_lock lock(lock_);
            // The first tick may find fewer samples than a full tenth of a second, or none; the
            // minimum keeps the iterator inside the vector.
            const std::size_t count = std::min(samples_.size(), MeterSamples);
            last.assign(samples_.end() - std::ptrdiff_t(count), samples_.end());
        }
        levels_.push_back(VoiceAudio::Meter(last));
        // At ten values a second, 600 values hold the last 60 s; older ones fall off the front.
        if (levels_.size() > MeterValues)
            levels_.erase(levels_.begin(), levels_.end() - std::ptrdiff_t(MeterValues));
    }
    emit Changed();
    // Duration takes lock_ itself and the mutex is not recursive, so the block above has to
    // release it first. The callback comes last because it may end the recording.
    if (Duration() >= MaxDuration && LimitReached)
        LimitReached();
}

Seconds MessageVoiceRecorder::Duration() const
{
    const std::scoped_lock lock(lock_);
    return Seconds(double(samples_.size()) / VoiceAudio::SampleRate);
}

void MessageVoiceRecorder::TogglePause()
{
    if (!recording_)
        return;
    paused_ = !paused_;
    emit Changed();
}

void MessageVoiceRecorder::StopMicrophone()
{
    recording_ = false;
    paused_ = false;
    meter_.Stop();
    // Moving the pointer out leaves microphone_ empty before the disposal starts on another
    // thread, and the UI thread does not wait for it.
    if (auto microphone = std::move(microphone_)) {
        microphone_.reset();
        // Disposing waits for the capture thread.
        RunInBackground(
            *this, [microphone = std::move(microphone)] { microphone->Dispose(); }, [] {});
    }
}

void MessageVoiceRecorder::Cancel()
{
    if (!recording_)
        return;
    StopMicrophone();
    {
        const std::scoped_lock lock(lock_);
        samples_.clear();
    }
    emit Changed();
}

// When nothing is being recorded or the note is too short, done runs inside this call; otherwise
// it runs later, after Encode. Callers must cope with both.
void MessageVoiceRecorder::Finish(std::function<void(std::optional<VoiceRecording>)> done)
{
    if (!recording_) {
        done(std::nullopt);
        return;
    }
    StopMicrophone();
    std::vector<float> samples;
    {
        const std::scoped_lock lock(lock_);
        // The swap empties samples_ and takes the buffer without copying up to five minutes of
        // sound under the lock.
        samples.swap(samples_);
    }
    emit Changed();
    if (samples.size() < ShortestSamples) {
        done(std::nullopt);
        return;
    }
    float peak = 0;
    for (const float sample : samples)
        peak = std::max(peak, std::abs(sample));
    Log::Info("messages: recorded {0} s, peak {1}",
              QString::number(double(samples.size()) / VoiceAudio::SampleRate, 'f', 1),
              QString::number(peak, 'f', 3));
    // Folder is asked here, on the calling thread, and the job gets its own path and samples, so
    // it does not touch the recorder.
    RunInBackground(
        *this, [folder = sources_.Folder(), samples = std::move(samples)] { return Encode(folder, samples); },
        [done](VoiceRecording recording) { done(std::move(recording)); },
        [done](const std::exception& error) {
            Log::Info("messages: recording didn't encode: " + TypeName(typeid(error)));
            done(std::nullopt);
        });
}

void MessageVoiceRecorder::Delete(const VoiceRecording& recording)
{
    QFile::remove(recording.Path);
}

} // namespace VorleQuib
