/*
 * Plays one voice note at a time: Toggle and Play choose it, a background task turns it into
 * decoded sound, and Start hands that to the sound player. Results come back later, so starting
 * and stopping both move a shared generation counter on, and a result carrying an older number
 * changes no state. While a note plays, a 50 ms timer copies position and progress from the
 * player; Stop is the one way back to idle, at a note's end as after a failure.
 */
#include "VorleQuib.App/Features/Chat/MessageAudioPlayer.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/ChatMedia/VoiceAudio.h"
#include "VorleQuib.Platform/Audio/Audio.h"
#include "VorleQuib.Platform/SoundFile/SoundFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace VorleQuib {

namespace {

// Held by Playable for its whole run, so two calls for the same note can't both decode and write
// its WAV: the second waits and then finds it ready.
std::mutex decodeLock;

QString WavBeside(const QString& path)
{
    const QFileInfo info(path);
    return info.path() + "/" + info.completeBaseName() + ".wav";
}

void Put(QByteArray& bytes, std::uint32_t value, int size)
{
    // WAV numbers are little-endian whatever the machine's order, so the low byte goes first:
    // 0x1234 with size 2 gives 34 12.
    for (int i = 0; i < size; ++i)
        bytes.append(char(value >> (8 * i) & 0xFF));
}

/// What a note gives on the pool: its sound, or why it cannot be played.
struct Prepared {
    std::optional<DecodedSound> Sound;
    QString Failure;
};

} // namespace

MessageAudioPlayer::MessageAudioPlayer() = default;

MessageAudioPlayer::~MessageAudioPlayer() = default;

void MessageAudioPlayer::Toggle(const MessageAudio& audio)
{
    if (currentPath_ == audio.Path && playing_) {
        if (player_)
            player_->SetPaused(true);
        playing_ = false;
        progressTimer_.Stop();
        emit Changed();
    } else if (currentPath_ == audio.Path && player_) {
        player_->SetPaused(false);
        playing_ = true;
        progressTimer_.Repeat(50ms, [this] { Tick(); });
        emit Changed();
    } else {
        Play(audio);
    }
}

void MessageAudioPlayer::Play(const MessageAudio& audio)
{
    Stop();
    const std::uint64_t generation = ++generation_;
    currentPath_ = audio.Path;
    playing_ = true;
    emit Changed();
    RunInBackground(
        *this,
        [path = audio.Path]() -> Prepared {
            const std::optional<QString> file = Playable(path);
            // A missing note gives neither sound nor failure text, so it ends in Stop without a
            // log line. Errors thrown by Playable are outside the try and go to the last callback.
            if (!file)
                return {};
            try {
                return {DecodeSoundFile(*file), {}};
            } catch (const AudioError& error) {
                return {std::nullopt, QString::fromUtf8(error.what())};
            }
        },
        [this, generation](Prepared prepared) {
            if (generation != generation_)
                return;
            if (!prepared.Failure.isEmpty())
                Log::Info("messages: voice note failed to play: " + prepared.Failure);
            if (!prepared.Sound)
                Stop();
            else
                Start(std::move(*prepared.Sound), generation);
        },
        [this, generation](const std::exception& error) {
            Log::Info("messages: voice note didn't decode: " + TypeName(typeid(error)));
            if (generation == generation_)
                Stop();
        });
}

void MessageAudioPlayer::Start(DecodedSound sound, std::uint64_t generation)
{
    try {
        auto player = std::make_unique<SoundFilePlayer>(
            std::move(sound), PlaybackCategory::Media, [this, generation](std::exception_ptr failure) {
                QString reason;
                try {
                    std::rethrow_exception(failure);
                } catch (const std::exception& error) {
                    reason = QString::fromUtf8(error.what());
                }
                // The state belongs to the UI thread, so the handler only reads the reason and
                // posts the rest.
                Post(*this, [this, generation, reason] {
                    Log::Info("messages: voice note failed to play: " + reason);
                    if (generation == generation_)
                        Stop();
                });
            });
        Log::Info("messages: voice note playing");
        player_ = std::move(player);
        progressTimer_.Repeat(50ms, [this] { Tick(); });
    } catch (const std::exception& error) {
        Log::Info("messages: voice note failed to play: " + QString::fromUtf8(error.what()));
        Stop();
    }
}

void MessageAudioPlayer::Tick()
{
    if (!player_)
        return;
    position_ = player_->Position();
    const Seconds length = player_->Length();
    // A length of zero would make the division meaningless, so progress is then 0; the clamp keeps
    // a position past the end at 1.
    progress_ = length > Seconds(0) ? std::clamp(position_ / length, 0.0, 1.0) : 0.0;
    emit Changed();
    if (player_->Finished())
        Stop(); // the end of the note
}

void MessageAudioPlayer::Stop()
{
    ++generation_;
    progressTimer_.Stop();
    if (auto player = std::move(player_))
        player->Stop();
    // Changed goes out last, when listeners read the idle state, and not at all when nothing was
    // current.
    const bool wasCurrent = currentPath_ || playing_;
    currentPath_.reset();
    playing_ = false;
    progress_ = 0;
    position_ = {};
    if (wasCurrent)
        emit Changed();
}

std::optional<QString> MessageAudioPlayer::Playable(const QString& path)
{
    const std::scoped_lock lock(decodeLock);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError("Couldn't read " + path + ": " + file.errorString());
    // OggS opens every Ogg stream; other files are handed back unchanged. The test uses up four
    // bytes, hence the seek to 0 before decoding.
    if (file.read(4) != "OggS")
        return path;
    const QString wav = WavBeside(path);
    const QFileInfo wavInfo(wav);
    if (wavInfo.isFile() && wavInfo.lastModified().toUTC() >= QFileInfo(path).lastModified().toUTC())
        return wav;
    file.seek(0);
    QElapsedTimer clock;
    clock.start();
    int badPackets = 0;
    const std::vector<float> samples = VoiceAudio::DecodeOggOpus(file, badPackets);
    WriteWav(wav, samples, VoiceAudio::SampleRate);
    Log::Info("messages: voice note decoded, {0} s in {1} ms ({2} bad packets)",
              QString::number(double(samples.size()) / VoiceAudio::SampleRate, 'f', 1), clock.elapsed(),
              badPackets);
    return wav;
}

void MessageAudioPlayer::WriteWav(const QString& path, const std::vector<float>& samples, int sampleRate)
{
    // Both size fields are 32 bits. The cap is 2147483629 samples: 2 * count + 36 is then
    // 4294967294, which still fits; further samples are left out.
    const auto count = std::uint32_t(std::min<std::size_t>(samples.size(), (0xFFFFFFFFu - 36) / 2));
    QByteArray bytes;
    bytes.reserve(qsizetype(44 + 2 * std::size_t(count)));
    bytes.append("RIFF");
    Put(bytes, 36 + 2 * count, 4);
    bytes.append("WAVEfmt ");
    // The format block: 16 bytes long, type 1 (PCM), one channel, then the sample rate, bytes per
    // second, 2 bytes per frame and 16 bits per sample.
    Put(bytes, 16, 4);
    Put(bytes, 1, 2);
    Put(bytes, 1, 2);
    Put(bytes, std::uint32_t(sampleRate), 4);
    Put(bytes, std::uint32_t(sampleRate) * 2, 4);
    Put(bytes, 2, 2);
    Put(bytes, 16, 2);
    bytes.append("data");
    Put(bytes, 2 * count, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Clamping first keeps the product within 16 bits: -1.0 gives -32767, stored as 0x8001, so
        // the bytes are 01 80.
        const int value = RoundEvenToInt(double(std::clamp(samples[i], -1.0f, 1.0f)) * 32767);
        Put(bytes, std::uint32_t(std::uint16_t(std::int16_t(value))), 2);
    }
    Files::Replace(path, bytes);
}

} // namespace VorleQuib
