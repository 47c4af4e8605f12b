/*
 * Plays video and extracts still pictures through one source reader class. A player's decoding
 * thread fills queues of pictures and sound; a UI timer shows the pictures the clock has reached,
 * and the output device's callback drains the sound. The player's mutex guards what these threads
 * share, and a condition variable tells the decoder of free room, a new position or a stop. Each
 * new position raises a generation number, by which the decoder recognises work begun for an older
 * one and drops it. Lengths and thumbnails need no player and are read on the calling thread.
 */
#include "VorleQuib.Platform/Video/VideoPlayback.h"

#include "VorleQuib.Platform/Audio/Audio.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <windows.h>

#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <propvarutil.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace VorleQuib {

namespace {

// Media Foundation's source reader decodes both the thumbnails and the playback: the video as 32-bit RGB
// through its video processor, the sound as float samples that the default output device plays.

template <class Interface>
class ComRef {
public:
    ComRef() = default;
    // Takes over the caller's reference without adding one.
    explicit ComRef(Interface* pointer) : pointer_(pointer) {}
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ComRef(ComRef&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ~ComRef()
    {
        if (pointer_)
            pointer_->Release();
    }
    Interface* Get() const { return pointer_; }
    // For out-parameters. It does not release a pointer already held, so use it on an empty
    // holder.
    Interface** Put() { return &pointer_; }
    Interface* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

private:
    Interface* pointer_ = nullptr;
};

constexpr DWORD VideoStream = DWORD(MF_SOURCE_READER_FIRST_VIDEO_STREAM);
constexpr DWORD AudioStream = DWORD(MF_SOURCE_READER_FIRST_AUDIO_STREAM);
// Media Foundation counts time in units of 100 ns: 1.5 s is 15,000,000 ticks.
constexpr double TicksPerSecond = 10'000'000.0;

QString Hex(HRESULT result)
{
    // The cast to unsigned keeps a failure code, which is negative, at eight digits: E_FAIL gives
    // 0x80004005.
    return QStringLiteral("0x%1").arg(std::uint32_t(result), 8, 16, QChar('0'));
}

void Check(HRESULT result, const char* call)
{
    if (FAILED(result))
        throw Error(QStringLiteral("%1 failed: %2").arg(call, Hex(result)));
}

/// Media Foundation on the calling thread for the holder's lifetime.
struct MediaFoundation {
    bool LeaveApartment = false;

    MediaFoundation()
    {
        const HRESULT apartment = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // Both results need a matching CoUninitialize. Any failure, such as a thread that already
        // has another kind of apartment, must not be balanced.
        LeaveApartment = apartment == S_OK || apartment == S_FALSE;
        const HRESULT started = MFStartup(MF_VERSION, MFSTARTUP_LITE);
        if (FAILED(started)) {
            // A constructor that throws gets no destructor call, so the apartment is left here.
            if (LeaveApartment)
                CoUninitialize();
            throw VideoUnavailable("Media Foundation does not start: " + Hex(started));
        }
    }
    ~MediaFoundation()
    {
        MFShutdown();
        if (LeaveApartment)
            CoUninitialize();
    }
    MediaFoundation(const MediaFoundation&) = delete;
    MediaFoundation& operator=(const MediaFoundation&) = delete;
};

/// A source reader over one file, the video as RGB32 and, when asked, the sound as floats.
class Reader {
public:
    Reader(const QString& path, bool withSound)
    {
        ComRef<IMFAttributes> attributes;
        Check(MFCreateAttributes(attributes.Put(), 1), "MFCreateAttributes");
        // Lets the reader convert the decoder's YUV pictures to RGB32; without it the type asked
        // for below would be refused for such files.
        Check(attributes->SetUINT32(MF_SOURCE_READER_ENABLE_VIDEO_PROCESSING, TRUE), "SetUINT32");
        const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
        const HRESULT opened = MFCreateSourceReaderFromURL(file.c_str(), attributes.Get(), reader_.Put());
        if (FAILED(opened))
            throw Error(QStringLiteral("cannot open %1: %2").arg(QDir::toNativeSeparators(path), Hex(opened)));
        // Streams start deselected, so that a read from any stream returns nothing but the picture
        // and, if chosen below, the sound.
        Check(reader_->SetStreamSelection(DWORD(MF_SOURCE_READER_ALL_STREAMS), FALSE), "SetStreamSelection");
        Check(reader_->SetStreamSelection(VideoStream, TRUE), "SetStreamSelection");

        ComRef<IMFMediaType> wanted;
        Check(MFCreateMediaType(wanted.Put()), "MFCreateMediaType");
        Check(wanted->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video), "SetGUID");
        Check(wanted->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_RGB32), "SetGUID");
        Check(reader_->SetCurrentMediaType(VideoStream, nullptr, wanted.Get()), "SetCurrentMediaType");
        // The wanted type names only the format; size and row order come from the complete type
        // the reader settled on.
        ComRef<IMFMediaType> actual;
        Check(reader_->GetCurrentMediaType(VideoStream, actual.Put()), "GetCurrentMediaType");
        UINT32 width = 0;
        UINT32 height = 0;
        Check(MFGetAttributeSize(actual.Get(), MF_MT_FRAME_SIZE, &width, &height), "MF_MT_FRAME_SIZE");
        size_ = QSize(int(width), int(height));
        UINT32 stride = 0;
        // The stride is a signed number stored as unsigned, and a negative one means the bottom
        // row comes first. For 1920 pixels, -7680 is stored as 4294959616.
        if (SUCCEEDED(actual->GetUINT32(MF_MT_DEFAULT_STRIDE, &stride)))
            bottomUp_ = std::int32_t(stride) < 0;

        // Sound is optional: a file with no sound stream, or with one that cannot become floats,
        // is still read for its picture.
        if (withSound && SUCCEEDED(reader_->SetStreamSelection(AudioStream, TRUE))) {
            ComRef<IMFMediaType> sound;
            Check(MFCreateMediaType(sound.Put()), "MFCreateMediaType");
            Check(sound->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio), "SetGUID");
            Check(sound->SetGUID(MF_MT_SUBTYPE, MFAudioFormat_Float), "SetGUID");
            ComRef<IMFMediaType> soundActual;
            if (SUCCEEDED(reader_->SetCurrentMediaType(AudioStream, nullptr, sound.Get())) &&
                SUCCEEDED(reader_->GetCurrentMediaType(AudioStream, soundActual.Put()))) {
                UINT32 rate = 0;
                UINT32 channels = 0;
                soundActual->GetUINT32(MF_MT_AUDIO_SAMPLES_PER_SECOND, &rate);
                soundActual->GetUINT32(MF_MT_AUDIO_NUM_CHANNELS, &channels);
                sampleRate_ = std::int32_t(rate);
                channels_ = int(channels);
            }
            // Deselecting the stream keeps sound of unknown layout out of Next, and a rate of 0
            // tells the player that there is none.
            if (sampleRate_ <= 0 || channels_ <= 0) {
                reader_->SetStreamSelection(AudioStream, FALSE);
                sampleRate_ = 0;
            }
        }
    }

    double Duration() const
    {
        PROPVARIANT value;
        PropVariantInit(&value);
        Check(reader_->GetPresentationAttribute(DWORD(MF_SOURCE_READER_MEDIASOURCE), MF_PD_DURATION, &value),
              "MF_PD_DURATION");
        const double seconds = double(value.uhVal.QuadPart) / TicksPerSecond;
        PropVariantClear(&value);
        return seconds;
    }

    void Seek(double seconds)
    {
        PROPVARIANT position;
        PropVariantInit(&position);
        position.vt = VT_I8;
        // Times before the start become 0; 2.5 s becomes 25,000,000 ticks. The reader may land on
        // an earlier key frame, so a caller that needs the exact place reads on from there.
        position.hVal.QuadPart = LONGLONG(std::max(0.0, seconds) * TicksPerSecond);
        Check(reader_->SetCurrentPosition(GUID_NULL, position), "SetCurrentPosition");
        PropVariantClear(&position);
    }

    // One read's result: the end, a picture, or sound. Stereo holds left and right in turn,
    // whatever the file's channel count.
    struct Sample {
        bool Video = false;
        bool End = false;
        double Time = 0;
        QImage Picture;
        std::vector<float> Stereo;
    };

    /// The next decoded sample of either stream in the file's order.
    Sample Next(DWORD stream = DWORD(MF_SOURCE_READER_ANY_STREAM))
    {
        for (;;) {
            DWORD index = 0;
            DWORD flags = 0;
            LONGLONG time = 0;
            ComRef<IMFSample> sample;
            Check(reader_->ReadSample(stream, 0, &index, &flags, &time, sample.Put()), "ReadSample");
            if (flags & MF_SOURCE_READERF_ERROR)
                throw Error("the decoder failed");
            Sample result;
            result.Time = double(time) / TicksPerSecond;
            if (flags & MF_SOURCE_READERF_ENDOFSTREAM) {
                // One stream's end is the video's end only when it is the picture's.
                if (stream != DWORD(MF_SOURCE_READER_ANY_STREAM) || IsVideo(index) || sampleRate_ == 0) {
                    result.End = true;
                    return result;
                }
                continue;
            }
            // A read can succeed without a sample, for instance at a gap in the stream, so the
            // loop asks again.
            if (!sample)
                continue;
            ComRef<IMFMediaBuffer> buffer;
            // A sample may be spread over several buffers; this joins them so that one pointer
            // reaches all the data.
            Check(sample->ConvertToContiguousBuffer(buffer.Put()), "ConvertToContiguousBuffer");
            BYTE* data = nullptr;
            DWORD length = 0;
            // The pointer is valid only until Unlock, so both branches below copy what they need.
            Check(buffer->Lock(&data, nullptr, &length), "Lock");
            if (IsVideo(index)) {
                result.Video = true;
                result.Picture = Picture(data, length);
            } else {
                const auto* floats = reinterpret_cast<const float*>(data);
                // 4096 bytes of two channels are 4096 / 4 / 2 = 512 frames, which give 1024
                // floats.
                const std::size_t frames = length / sizeof(float) / std::size_t(channels_);
                result.Stereo.reserve(frames * 2);
                for (std::size_t frame = 0; frame < frames; ++frame) {
                    const float left = floats[frame * std::size_t(channels_)];
                    result.Stereo.push_back(left);
                    // Mono goes to both sides; of more than two channels the first two are kept.
                    result.Stereo.push_back(channels_ > 1 ? floats[frame * std::size_t(channels_) + 1] : left);
                }
            }
            buffer->Unlock();
            return result;
        }
    }

    std::int32_t SampleRate() const { return sampleRate_; }

private:
    bool IsVideo(DWORD index) const
    {
        // With both streams selected the reader reports each sample's stream by its index in the file.
        DWORD first = 0;
        BOOL selected = FALSE;
        // GetStreamSelection fails past the last stream, which ends the search; its answer about
        // the selection is not used.
        for (DWORD i = 0; SUCCEEDED(reader_->GetStreamSelection(i, &selected)); ++i) {
            ComRef<IMFMediaType> type;
            GUID major{};
            if (SUCCEEDED(reader_->GetCurrentMediaType(i, type.Put())) &&
                SUCCEEDED(type->GetGUID(MF_MT_MAJOR_TYPE, &major)) && major == MFMediaType_Video) {
                first = i;
                break;
            }
        }
        return index == first;
    }

    QImage Picture(const BYTE* data, DWORD length) const
    {
        const int stride = size_.width() * 4;
        // Too little data gives a null picture, which ShowDue skips and Thumbnails turns into an
        // error. At 1920 by 1080 the least is 7680 * 1080 = 8,294,400 bytes.
        if (size_.isEmpty() || length < DWORD(stride * size_.height()))
            return {};
        // This image only borrows the buffer; the mirrored or copied one returned owns its pixels
        // and outlives the Unlock in Next.
        QImage image(data, size_.width(), size_.height(), stride, QImage::Format_RGB32);
        return bottomUp_ ? image.mirrored(false, true) : image.copy();
    }

    ComRef<IMFSourceReader> reader_;
    QSize size_;
    bool bottomUp_ = false;
    std::int32_t sampleRate_ = 0;
    int channels_ = 0;
};

/// Decodes ahead on a thread of its own; the UI thread takes pictures as the clock reaches them and the
/// output device pulls the sound. The sound's position is the clock when there is sound.
class WindowsVideoPlayer final : public VideoPlayer {
public:
    explicit WindowsVideoPlayer(const QString& path) : path_(path)
    {
        // Shorter than a frame at 60 per second, which lasts 16.7 ms.
        ticker_.setInterval(15);
        ticker_.setTimerType(Qt::PreciseTimer);
        connect(&ticker_, &QTimer::timeout, this, [this] { ShowDue(); });
        thread_ = std::jthread([this](std::stop_token stop) { Decode(stop); });
        ticker_.start();
    }

    ~WindowsVideoPlayer() override
    {
        ticker_.stop();
        // The sound goes first, because its callback reads the queues and the mutex of this
        // object.
        if (sound_)
            sound_->Dispose();
        thread_.request_stop();
        wake_.notify_all();
    }

    double Position() const override
    {
        std::lock_guard lock(mutex_);
        return ClockLocked();
    }

    void Play() override
    {
        {
            std::lock_guard lock(mutex_);
            if (playing_)
                return;
            // While paused the clock is origin_ itself. Restarting wall_ keeps the time spent
            // paused from counting as played.
            origin_ = ClockLocked();
            wall_.restart();
            playing_ = true;
        }
        // Outside the lock, since StartSound takes the same mutex, which is not recursive. If the
        // decoder has not yet learned the rate, this does nothing and the decoder asks for the
        // sound later.
        StartSound();
    }

    void Pause() override
    {
        std::lock_guard lock(mutex_);
        // The clock must be read before playing_ is cleared. Started at 10 s and paused 3 s later,
        // this stores 13; in the other order it would stay at 10.
        origin_ = ClockLocked();
        playing_ = false;
    }

    void SetPosition(double seconds) override
    {
        std::lock_guard lock(mutex_);
        origin_ = std::max(0.0, seconds);
        wall_.restart();
        seekTo_ = origin_;
        // Marks everything decoded so far as stale, including a sample the decoder is reading at
        // this moment without the lock.
        ++generation_;
        frames_.clear();
        sound_samples_.clear();
        wake_.notify_all();
    }

protected:
    void Retire() override
    {
        ticker_.stop();
        if (sound_)
            sound_->Dispose();
        bool ended = false;
        {
            // Both flags are handled under one lock, so exactly one side, whichever comes second,
            // posts the deletion. As it is an event for the UI thread, it cannot run before this
            // method returns.
            std::lock_guard lock(mutex_);
            retired_ = true;
            ended = decodeEnded_;
        }
        thread_.request_stop();
        wake_.notify_all();
        // Otherwise the decoding thread deletes the player as it ends, and the destructor's join is quick.
        if (ended)
            deleteLater();
    }

private:
    static constexpr std::size_t AheadFrames = 8;
    static constexpr double AheadSound = 1.0;

    // Wall time since origin_ while playing: an origin of 12 s and 2500 ms elapsed give 14.5 s.
    // The caller holds mutex_.
    double ClockLocked() const { return playing_ ? origin_ + double(wall_.elapsed()) / 1000.0 : origin_; }

    /// Without the lock: the output device's thread takes it.
    void StartSound()
    {
        std::int32_t rate = 0;
        {
            std::lock_guard lock(mutex_);
            rate = soundRate_;
        }
        // Play and the decoder's message may both get here; the second finds sound_ set and leaves
        // it.
        if (sound_ || rate <= 0)
            return;
        try {
            sound_ = std::make_unique<SoundPlayback>(rate, [this](std::span<float> out) { Render(out); });
            sound_->Start();
        } catch (const std::exception&) {
            // A device that cannot be opened is no error for the caller; the next Play after a
            // pause tries again.
            sound_.reset();
        }
    }

    void Render(std::span<float> out)
    {
        std::lock_guard lock(mutex_);
        std::size_t written = 0;
        if (playing_) {
            // Sound that lags the clock is dropped, so the picture leads and the two stay together.
            while (written < out.size() && !sound_samples_.empty()) {
                out[written++] = sound_samples_.front();
                sound_samples_.pop_front();
            }
            wake_.notify_all();
        }
        // The whole span must be filled. If 960 floats are asked for and 600 are queued, the last
        // 360 are silence; while paused all of it is, and the queue stays for the resume.
        std::fill(out.begin() + std::ptrdiff_t(written), out.end(), 0.0f);
    }

    void Decode(std::stop_token stop)
    {
        DecodeUntilStopped(stop);
        std::lock_guard lock(mutex_);
        decodeEnded_ = true;
        // Called from the decoding thread, this only posts an event. The destructor joins this
        // thread, so mutex_ is still there when the guard releases it.
        if (retired_)
            deleteLater();
    }

    void DecodeUntilStopped(std::stop_token stop)
    {
        try {
            // Declared before the reader, so that the reader is released before Media Foundation
            // shuts down. The apartment belongs to the thread, so it is entered here and not in
            // the constructor.
            MediaFoundation foundation;
            Reader reader(path_, true);
            {
                std::lock_guard lock(mutex_);
                soundRate_ = reader.SampleRate();
                // Covers a Play that came before the rate was known. Rate and playing_ are handled
                // in one locked step, so either this sees the play or the later Play sees the
                // rate.
                if (playing_)
                    QMetaObject::invokeMethod(this, [this] { StartSound(); });
            }
            // generation_ starts at 1, so the first round differs and seeks; that shows the
            // opening picture even before Play.
            std::uint64_t seen = 0;
            bool ended = false;
            while (!stop.stop_requested()) {
                std::unique_lock lock(mutex_);
                // A stop is requested without the mutex, so its notification can fall between the
                // test and the sleep; the 50 ms limit bounds that delay.
                wake_.wait_for(lock, std::chrono::milliseconds(50), [&] {
                    return stop.stop_requested() || generation_ != seen ||
                           (!ended && frames_.size() < AheadFrames &&
                            double(sound_samples_.size()) < AheadSound * 2 * std::max(soundRate_, 1));
                });
                if (stop.stop_requested())
                    break;
                if (generation_ != seen) {
                    seen = generation_;
                    const double target = seekTo_;
                    // Seeking and decoding run unlocked, so the UI thread and the sound callback
                    // need not wait for them.
                    lock.unlock();
                    reader.Seek(target);
                    ended = false;
                    // The picture at the new place, also while paused.
                    for (;;) {
                        Reader::Sample sample = reader.Next(VideoStream);
                        // Pictures between the key frame and the target are decoded and dropped.
                        // For a target of 10 s at 30 frames per second, 9.933 is passed over and
                        // 9.967 is taken.
                        if (sample.End || sample.Time + 0.04 >= target) {
                            if (!sample.End)
                                Deliver(std::move(sample.Picture), sample.Time, seen, true);
                            break;
                        }
                    }
                    // The search consumed pictures only; seeking again puts both streams back at
                    // the same place before reading ahead.
                    reader.Seek(target);
                    continue;
                }
                if (ended)
                    continue;
                lock.unlock();
                Reader::Sample sample = reader.Next();
                lock.lock();
                // The position changed during the read, so this sample belongs to the old place
                // and must not enter the cleared queues.
                if (generation_ != seen)
                    continue;
                if (sample.End) {
                    // Stops further reading, while pictures already queued still play out. A new
                    // position clears it.
                    ended = true;
                } else if (sample.Video) {
                    frames_.push_back({sample.Time, std::move(sample.Picture)});
                } else {
                    sound_samples_.insert(sound_samples_.end(), sample.Stereo.begin(), sample.Stereo.end());
                }
            }
        } catch (const std::exception& failure) {
            const QString message = QString::fromUtf8(failure.what());
            // Queued to the player's thread, and dropped if the player is destroyed first.
            QMetaObject::invokeMethod(this, [this, message] { emit Failed(message); });
        }
    }

    void Deliver(QImage picture, double time, std::uint64_t generation, bool now)
    {
        std::lock_guard lock(mutex_);
        // Checked under the same lock as the store, so a picture found for an abandoned position
        // cannot slip in after a newer one was set.
        if (generation != generation_)
            return;
        if (now)
            shownNow_ = std::move(picture);
        else
            frames_.push_back({time, std::move(picture)});
    }

    /// On the UI thread: the newest picture the clock has reached.
    void ShowDue()
    {
        QImage due;
        {
            std::lock_guard lock(mutex_);
            if (!shownNow_.isNull())
                due = std::exchange(shownNow_, QImage());
            const double clock = ClockLocked();
            // With the clock at 1.00 and pictures at 0.93, 0.97 and 1.03, the first is skipped,
            // the second shown and the third kept.
            while (playing_ && !frames_.empty() && frames_.front().Time <= clock) {
                due = std::move(frames_.front().Picture);
                frames_.pop_front();
            }
        }
        wake_.notify_all();
        // Emitted after the lock is released, because a slot may call Position or SetPosition,
        // which take it again.
        if (!due.isNull())
            emit FrameChanged(due);
    }

    struct Frame {
        double Time = 0;
        QImage Picture;
    };

    QString path_;
    QTimer ticker_;
    // Guards the clock, the queues, the seek target, the sound rate and the two end flags. sound_
    // is not under it and belongs to the UI thread.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    QElapsedTimer wall_;
    double origin_ = 0;
    bool playing_ = false;
    double seekTo_ = 0;
    std::uint64_t generation_ = 1;
    std::deque<Frame> frames_;
    std::deque<float> sound_samples_;
    QImage shownNow_;
    std::int32_t soundRate_ = 0;
    std::unique_ptr<SoundPlayback> sound_;
    bool retired_ = false;
    bool decodeEnded_ = false;
    // Declared last, so it is destroyed and joined first, while the members the thread uses still
    // exist.
    std::jthread thread_;
};

} // namespace

std::unique_ptr<VideoPlayer> VideoPlayer::Open(const QString& path)
{
    // Returns before the file is opened; that happens on the decoding thread, whose failures
    // arrive through Failed.
    return std::make_unique<WindowsVideoPlayer>(path);
}

double VideoFrames::Duration(const QString& path)
{
    MediaFoundation foundation;
    return Reader(path, false).Duration();
}

void VideoFrames::Thumbnails(const QString& path, const std::vector<double>& times, QSize size,
                             std::stop_token stop, const std::function<void(QImage)>& picture)
{
    MediaFoundation foundation;
    Reader reader(path, false);
    for (const double time : times) {
        // Tested between pictures, so one already being decoded is still finished and handed over.
        if (stop.stop_requested())
            return;
        // A seek lands on the key frame before the time, which is the first sample read after it.
        reader.Seek(time);
        Reader::Sample sample = reader.Next(VideoStream);
        if (sample.End || sample.Picture.isNull())
            throw Error(QStringLiteral("no picture at %1 s").arg(time, 0, 'f', 2));
        // Covers the size without cropping: 1920 by 1080 for 160 by 160 becomes 284 by 160.
        picture(sample.Picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    }
}

} // namespace VorleQuib
