#include "VorleQuib.App/Features/Chat/MessageAudioPlayer.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/ChatMedia/VoiceAudio.h"
#include "VorleQuib.Platform/Audio/Audio.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace VorleQuib {

namespace {

std::mutex decodeLock;

QString WavBeside(const QString& path)
{
    const QFileInfo info(path);
    return info.path() + "/" + info.completeBaseName() + ".wav";
}

void Put(QByteArray& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char(value >> (8 * i) & 0xFF));
}

std::uint32_t Get(const QByteArray& bytes, int offset, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | std::uint8_t(bytes[offset + i]);
    return value;
}

struct Wav {
    int SampleRate = 0;
    std::vector<float> Samples;
};

/// Reads the 16-bit mono PCM files that WriteWav writes.
Wav ReadWav(const QString& path)
{
    const auto bytes = Files::Read(path);
    if (!bytes || bytes->size() < 44 || !bytes->startsWith("RIFF") || bytes->mid(8, 8) != "WAVEfmt " ||
        Get(*bytes, 20, 2) != 1 || Get(*bytes, 22, 2) != 1 || Get(*bytes, 34, 2) != 16 ||
        bytes->mid(36, 4) != "data")
        throw AudioError("not a voice note this program wrote");
    Wav wav;
    wav.SampleRate = int(Get(*bytes, 24, 4));
    const qsizetype count = std::min<qsizetype>(Get(*bytes, 40, 4), bytes->size() - 44) / 2;
    wav.Samples.resize(std::size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        wav.Samples[std::size_t(i)] = float(std::int16_t(Get(*bytes, int(44 + 2 * i), 2))) / 32768.0f;
    if (wav.SampleRate <= 0)
        throw AudioError("not a voice note this program wrote");
    return wav;
}

} // namespace

/// What the playback thread reads: the note's samples and how far it got.
struct MessageAudioPlayer::Source {
    std::vector<float> Samples;
    int SampleRate = 0;
    std::atomic<std::size_t> Played = 0;
    std::atomic<bool> Paused = false;

    void Render(std::span<float> stereo)
    {
        std::size_t at = Played;
        for (std::size_t frame = 0; frame < stereo.size() / 2; ++frame) {
            const float sample = !Paused && at < Samples.size() ? Samples[at++] : 0.0f;
            stereo[2 * frame] = sample;
            stereo[2 * frame + 1] = sample;
        }
        Played = at;
    }
};

MessageAudioPlayer::MessageAudioPlayer() = default;

MessageAudioPlayer::~MessageAudioPlayer()
{
    if (playback_)
        playback_->Dispose();
}

void MessageAudioPlayer::Toggle(const MessageAudio& audio)
{
    if (currentPath_ == audio.Path && playing_) {
        if (source_)
            source_->Paused = true;
        playing_ = false;
        progressTimer_.Stop();
        emit Changed();
    } else if (currentPath_ == audio.Path && playback_) {
        source_->Paused = false;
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
        *this, [path = audio.Path] { return Playable(path); },
        [this, generation](std::optional<QString> file) {
            if (generation != generation_)
                return;
            if (!file)
                Stop();
            else
                Start(*file, generation);
        },
        [this, generation](const std::exception& error) {
            Log::Info("messages: voice note didn't decode: " + TypeName(typeid(error)));
            if (generation == generation_)
                Stop();
        });
}

void MessageAudioPlayer::Start(const QString& file, std::uint64_t generation)
{
    try {
        Wav wav = ReadWav(file);
        auto source = std::make_shared<Source>();
        source->Samples = std::move(wav.Samples);
        source->SampleRate = wav.SampleRate;
        auto playback = std::make_unique<SoundPlayback>(
            wav.SampleRate, [source](std::span<float> stereo) { source->Render(stereo); });
        playback->OnFailed([this, generation](std::exception_ptr failure) {
            QString reason;
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                reason = QString::fromUtf8(error.what());
            }
            Post(*this, [this, generation, reason] {
                Log::Info("messages: voice note failed to play: " + reason);
                if (generation == generation_)
                    Stop();
            });
        });
        Log::Info("messages: voice note playing");
        source_ = std::move(source);
        playback_ = std::move(playback);
        playback_->Start();
        progressTimer_.Repeat(50ms, [this] { Tick(); });
    } catch (const std::exception& error) {
        Log::Info("messages: voice note failed to play: " + QString::fromUtf8(error.what()));
        Stop();
    }
}

void MessageAudioPlayer::Tick()
{
    if (!source_ || source_->Samples.empty())
        return;
    const std::size_t played = source_->Played;
    position_ = Seconds(double(played) / source_->SampleRate);
    progress_ = std::clamp(double(played) / double(source_->Samples.size()), 0.0, 1.0);
    emit Changed();
    if (played >= source_->Samples.size())
        Stop(); // the end of the note
}

void MessageAudioPlayer::Stop()
{
    ++generation_;
    progressTimer_.Stop();
    if (auto playback = std::move(playback_))
        playback->Dispose();
    source_.reset();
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
    const auto count = std::uint32_t(std::min<std::size_t>(samples.size(), (0xFFFFFFFFu - 36) / 2));
    QByteArray bytes;
    bytes.reserve(qsizetype(44 + 2 * std::size_t(count)));
    bytes.append("RIFF");
    Put(bytes, 36 + 2 * count, 4);
    bytes.append("WAVEfmt ");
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
        const int value = RoundEvenToInt(double(std::clamp(samples[i], -1.0f, 1.0f)) * 32767);
        Put(bytes, std::uint32_t(std::uint16_t(std::int16_t(value))), 2);
    }
    Files::Replace(path, bytes);
}

} // namespace VorleQuib
