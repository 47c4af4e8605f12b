#include "VorleQuib.Platform/SoundFile/SoundFile.h"

#include "VorleQuib.Platform/Audio/Audio.h"

#include <QFile>

#include <mpg123.h>

namespace VorleQuib {

namespace {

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

} // namespace

DecodedSound DecodeSoundFile(const QString& path)
{
    int error = MPG123_OK;
    Decoder decoder;
    decoder.Handle = mpg123_new(nullptr, &error);
    if (!decoder.Handle)
        throw AudioError(QStringLiteral("cannot start the MP3 decoder: ") + mpg123_plain_strerror(error));
    // Floats at whatever rate the file has; the encoder's delay and padding are taken off, so loops join.
    mpg123_param(decoder.Handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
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
    std::vector<float> block(8192);
    for (;;) {
        std::size_t bytes = 0;
        const int result = mpg123_read(decoder.Handle, block.data(), block.size() * sizeof(float), &bytes);
        const std::size_t frames = bytes / sizeof(float) / std::size_t(channels);
        for (std::size_t frame = 0; frame < frames; ++frame) {
            const float left = block[frame * std::size_t(channels)];
            sound.Stereo.push_back(left);
            sound.Stereo.push_back(channels > 1 ? block[frame * std::size_t(channels) + 1] : left);
        }
        if (result == MPG123_DONE)
            break;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            throw AudioError("cannot decode " + path + ": " + mpg123_strerror(decoder.Handle));
    }
    if (sound.Stereo.empty())
        throw AudioError("no sound in " + path);
    return sound;
}

} // namespace VorleQuib
