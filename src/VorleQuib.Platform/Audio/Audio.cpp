#include "VorleQuib.Platform/Audio/Audio.h"

#include "VorleQuib.Platform/Audio/Engines.h"
#include "VorleQuib.Platform/Audio/StreamThread.h"

namespace VorleQuib {

SoundCapture::~SoundCapture() = default;

void SoundCapture::OnData(SamplesHandler handler)
{
    thread_->OnData(std::move(handler));
}

void SoundCapture::OnStopped(EndedHandler handler)
{
    thread_->OnEnded(std::move(handler));
}

void SoundCapture::Start()
{
    thread_->Start();
}

void SoundCapture::Dispose()
{
    thread_->Dispose();
}

MicrophoneCapture::MicrophoneCapture(std::int32_t sampleRate, const std::optional<QString>& deviceId)
    : sampleRate_(sampleRate)
{
    auto opened = AudioEngines::OpenMicrophone(sampleRate, deviceId);
    deviceName_ = opened.DeviceName;
    thread_ = std::make_unique<StreamThread>("VorleQuib microphone", false, "capture ended",
                                             std::move(opened.Engine));
}

LoopbackCapture::LoopbackCapture()
{
    auto opened = AudioEngines::OpenLoopback();
    format_ = opened.Format;
    deviceName_ = opened.DeviceName;
    thread_ =
        std::make_unique<StreamThread>("VorleQuib loopback", true, "capture ended", std::move(opened.Engine));
}

SoundPlayback::SoundPlayback(std::int32_t sampleRate, RenderHandler render, PlaybackCategory category)
{
    auto opened = AudioEngines::OpenPlayback(sampleRate, category);
    thread_ =
        std::make_unique<StreamThread>("VorleQuib playback", true, "playback ended", std::move(opened.Engine));
    thread_->OnRender(std::move(render));
}

SoundPlayback::~SoundPlayback() = default;

void SoundPlayback::OnFailed(std::function<void(std::exception_ptr failure)> handler)
{
    thread_->OnEnded([handler = std::move(handler)](std::exception_ptr failure) {
        if (failure && handler)
            handler(failure);
    });
}

void SoundPlayback::Start()
{
    thread_->Start();
}

void SoundPlayback::Dispose()
{
    thread_->Dispose();
}

} // namespace VorleQuib
