#include "VorleQuib.App/Features/Productivity/TimerAlarmPlayer.h"

#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/SoundFile/SoundFile.h"

#include <QFileInfo>

namespace VorleQuib {

TimerAlarmPlayer::TimerAlarmPlayer(std::optional<QString> soundFolder)
    : folder_(soundFolder ? *soundFolder : AppPaths::Asset("timer-sounds"))
{
}

TimerAlarmPlayer::~TimerAlarmPlayer()
{
    Dispose();
}

std::unique_ptr<SoundFilePlayer> TimerAlarmPlayer::Play(TimerExpirySound sound, bool loop) const
{
    const QString path = folder_ + "/" + TimerExpirySounds::ResourceName(sound) + ".mp3";
    if (!QFileInfo(path).isFile()) {
        Log::Info("timer sound missing: " + path);
        return nullptr;
    }
    try {
        return std::make_unique<SoundFilePlayer>(path, loop, PlaybackCategory::Alerts);
    } catch (const std::exception& error) {
        Log::Info("timer sound failed: " + QString::fromUtf8(error.what()));
        return nullptr;
    }
}

void TimerAlarmPlayer::Release(std::unique_ptr<SoundFilePlayer>& slot)
{
    std::unique_ptr<SoundFilePlayer> player = std::move(slot);
    if (!player)
        return;
    try {
        player->Stop();
    } catch (const std::exception& error) {
        Log::Info("timer sound stop failed: " + QString::fromUtf8(error.what()));
    }
}

void TimerAlarmPlayer::Start(TimerExpirySound sound)
{
    if (looping_ && current_ == sound)
        return;
    Release(looping_);
    current_.reset();
    looping_ = Play(sound, true);
    if (looping_)
        current_ = sound;
}

void TimerAlarmPlayer::Stop()
{
    Release(looping_);
    current_.reset();
}

void TimerAlarmPlayer::Preview(TimerExpirySound sound)
{
    Release(preview_);
    preview_ = Play(sound, false);
}

void TimerAlarmPlayer::Dispose()
{
    Stop();
    Release(preview_);
}

} // namespace VorleQuib
