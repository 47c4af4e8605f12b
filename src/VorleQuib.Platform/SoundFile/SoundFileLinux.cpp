/*
 * Decodes files that are not WAV on Linux. DecodeWithSystem judges by the first bytes, not by the
 * file's extension: what looks like MP3 goes to mpg123 in DecodeMp3, the rest to the plug-in's
 * decoder, which is made once and then shared. Standard exceptions from the plug-in are turned
 * into AudioError, so callers meet the same type from either decoder.
 */
#include "VorleQuib.Platform/SoundFile/SoundFile.h"

#include "VorleQuib.Platform/Audio/Audio.h"
#include "VorleQuib.Platform/Multimedia/MultimediaPlugin.h"
#include "VorleQuib.Platform/SoundFile/SystemSoundDecoder.h"

#include <QFile>

#include <mpg123.h>

#include <mutex>

namespace VorleQuib {

namespace {

// Frees the handle on every way out of DecodeMp3, which throws from several places.
struct Decoder {
    mpg123_handle* Handle = nullptr;
    ~Decoder()
    {
        if (Handle) {
            mpg123_close(Handle);
            mpg123_delete(Handle);
        }
    }
};

// The mask 0xE6 keeps three sync bits and the two layer bits: a second byte of 0xFB gives 0xE2 and
// passes, while 0xFD gives 0xE4 and does not. A file that cannot be opened counts as no MP3 and
// goes on to the plug-in's decoder.
bool IsMp3(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(3);
    // A tag, or the sync bits of a frame of the first layer family.
    return head.startsWith("ID3") ||
           (head.size() >= 2 && std::uint8_t(head[0]) == 0xFF && (std::uint8_t(head[1]) & 0xE6) == 0xE2);
}

/// The gapless MP3 decoder, which loops the alarm sounds without a click.
DecodedSound DecodeMp3(const QString& path)
{
    int error = MPG123_OK;
    Decoder decoder;
    decoder.Handle = mpg123_new(nullptr, &error);
    if (!decoder.Handle)
        throw AudioError(QStringLiteral("cannot start the MP3 decoder: ") + mpg123_plain_strerror(error));
    // Floats at whatever rate the file has; the encoder's delay and padding are taken off, so loops join.
    mpg123_param(decoder.Handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    // Clears the accepted output formats, so that only the floats allowed below remain. Integer
    // samples would be misread, since the block is an array of floats.
    mpg123_format_none(decoder.Handle);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(decoder.Handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

    if (mpg123_open(decoder.Handle, QFile::encodeName(path).constData()) != MPG123_OK)
        throw AudioError("cannot open " + path + ": " + mpg123_strerror(decoder.Handle));
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(decoder.Handle, &rate, &channels, &encoding) != MPG123_OK || channels < 1)
        throw AudioError("no sound in " + path + ": " + mpg123_strerror(decoder.Handle));

    DecodedSound sound;
    sound.SampleRate = std::int32_t(rate);
    sound.Channels = std::min(channels, 2);
    std::vector<float> block(8192);
    for (;;) {
        std::size_t bytes = 0;
        const int result = mpg123_read(decoder.Handle, block.data(), block.size() * sizeof(float), &bytes);
        // mpg123 counts bytes: a full block of 8192 floats is 32768 bytes, or 4096 stereo frames.
        // The samples are stored before the result is judged, because the call that reports the
        // end may still deliver some.
        const std::size_t frames = bytes / sizeof(float) / std::size_t(channels);
        for (std::size_t frame = 0; frame < frames; ++frame)
            for (int channel = 0; channel < sound.Channels; ++channel)
                sound.Samples.push_back(block[frame * std::size_t(channels) + std::size_t(channel)]);
        // Checked after each block, so an overlong file is given up early instead of after it has
        // filled the memory.
        CheckSoundLength(std::int64_t(sound.Frames()), sound.SampleRate, path);
        if (result == MPG123_DONE)
            break;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            throw AudioError("cannot decode " + path + ": " + mpg123_strerror(decoder.Handle));
    }
    if (sound.Samples.empty())
        throw AudioError("no sound in " + path);
    return sound;
}

/// Qt Multimedia's decoder, in the multimedia plug-in, which is loaded when a file first needs it.
SoundDecoder& PluginDecoder()
{
    // The lock covers making the decoder, not the Decode call that follows. If making it throws,
    // the pointer stays empty and the next call tries again.
    static std::mutex lock;
    static std::unique_ptr<SoundDecoder> decoder;
    const std::scoped_lock locked(lock);
    if (!decoder)
        decoder = Multimedia::Plugin().Make<SoundDecoder>("VorleQuibSoundDecoder");
    return *decoder;
}

} // namespace

DecodedSound DecodeWithSystem(const QString& path)
{
    if (IsMp3(path))
        return DecodeMp3(path);
    try {
        return PluginDecoder().Decode(path);
    } catch (const AudioError&) {
        // Passed on unchanged rather than rebuilt from its text.
        throw;
    } catch (const std::exception& error) {
        throw AudioError(QString::fromUtf8(error.what()));
    }
}

} // namespace VorleQuib
