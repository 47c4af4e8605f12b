// Sound files of any format that GStreamer knows, decoded through Qt Multimedia: the Linux side of the
// sound-file decoder.

#include "MediaThread.h"

#include "VorleQuib.Platform/SoundFile/SoundDecoder.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace VorleQuib {

namespace {

using Multimedia::MediaThread;

// A decoder that has neither finished nor failed by then is given up.
constexpr std::chrono::minutes Patience{2};

/// What the decoder's handlers, on the media thread, hand to the waiting caller.
struct Decoding {
    // Guards the fields below, which the handlers write on the media thread while the caller waits
    // on another.
    std::mutex Lock;
    std::condition_variable Ended;
    // Set once, by End. Add and End do nothing afterwards, so the first outcome stands and the
    // caller may read the result without the lock.
    bool Done = false;
    // Empty once Done is set means success, so a failure has to carry some text.
    QString Failure;
    DecodedSound Sound;

    // Appends the buffer's frames as interleaved normalised samples, at most two channels each.
    // Takes the lock itself, so the caller must not hold it.
    void Add(const QAudioBuffer& buffer)
    {
        const QAudioFormat format = buffer.format();
        const int channels = format.channelCount();
        const int width = format.bytesPerSample();
        if (channels < 1 || width < 1 || format.sampleRate() <= 0)
            return;
        const std::scoped_lock locked(Lock);
        if (Done)
            return;
        // The first samples fix the format. Channels are compared after the cut to two, so a
        // change from six to two passes.
        if (Sound.Samples.empty()) {
            Sound.SampleRate = format.sampleRate();
            Sound.Channels = std::min(channels, 2);
        } else if (format.sampleRate() != Sound.SampleRate || std::min(channels, 2) != Sound.Channels) {
            return End(QStringLiteral("the sound changes its format midway"));
        }
        const auto* data = buffer.constData<char>();
        // The step uses the buffer's own channel count, so channels past the second are skipped:
        // with 6 channels of 2 bytes, frame 2, channel 1 starts at byte (2 * 6 + 1) * 2 = 26.
        for (qsizetype frame = 0; frame < buffer.frameCount(); ++frame)
            for (int channel = 0; channel < Sound.Channels; ++channel)
                Sound.Samples.push_back(
                    format.normalizedSampleValue(data + (frame * channels + channel) * width));
        if (std::int64_t(Sound.Frames()) > MaxSoundSeconds * Sound.SampleRate)
            End(QStringLiteral("the sound lasts longer than %1 hours").arg(MaxSoundSeconds / 3600));
    }

    /// With the lock held.
    void End(const QString& failure)
    {
        if (Done)
            return;
        Done = true;
        Failure = failure;
        Ended.notify_all();
    }
};

class MultimediaSoundDecoder : public SoundDecoder {
public:
    // Starts a decoder on the media thread and blocks until a handler ends the decoding or
    // patience runs out. The handlers share ownership of the Decoding, so a signal that comes
    // after this returns still finds it alive.
    DecodedSound Decode(const QString& path) override
    {
        auto decoding = std::make_shared<Decoding>();
        QAudioDecoder* decoder = MediaThread::Run([&path, decoding] {
            auto* made = new QAudioDecoder;
            QObject::connect(made, &QAudioDecoder::bufferReady, made, [made, decoding] {
                while (made->bufferAvailable())
                    decoding->Add(made->read());
            });
            // Buffers still queued are taken before End, since Add drops whatever comes after it.
            QObject::connect(made, &QAudioDecoder::finished, made, [made, decoding] {
                while (made->bufferAvailable())
                    decoding->Add(made->read());
                const std::scoped_lock locked(decoding->Lock);
                decoding->End(QString());
            });
            QObject::connect(made, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), made,
                             [made, decoding](QAudioDecoder::Error) {
                                 const std::scoped_lock locked(decoding->Lock);
                                 // An empty error text would read as success, hence the
                                 // substitute.
                                 decoding->End(made->errorString().isEmpty()
                                                   ? QStringLiteral("it does not decode")
                                                   : made->errorString());
                             });
            made->setSource(QUrl::fromLocalFile(path));
            made->start();
            return made;
        });

        std::unique_lock locked(decoding->Lock);
        // The predicate is tested before the first wait, so an end that came earlier is not
        // missed. On a timeout the lock is held again, as End needs.
        if (!decoding->Ended.wait_for(locked, Patience, [&] { return decoding->Done; }))
            decoding->End(QStringLiteral("the decoder did not finish"));
        locked.unlock();
        // The decoder is stopped and deleted on the thread it lives on, and before the throws
        // below, so failures release it too.
        MediaThread::Post([decoder] {
            decoder->stop();
            delete decoder;
        });

        if (!decoding->Failure.isEmpty())
            throw std::runtime_error(
                QStringLiteral("cannot decode %1: %2").arg(path, decoding->Failure).toStdString());
        if (decoding->Sound.Samples.empty())
            throw std::runtime_error(("no sound in " + path).toStdString());
        return std::move(decoding->Sound);
    }
};

} // namespace

} // namespace VorleQuib

/// The sound-file decoder's entry point, which the loader resolves by name.
extern "C" Q_DECL_EXPORT VorleQuib::SoundDecoder* VorleQuibSoundDecoder()
{
    return new VorleQuib::MultimediaSoundDecoder;
}
