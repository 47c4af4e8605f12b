/*
 * Decodes files that are not WAV through a Media Foundation source reader, which is asked to
 * deliver the first audio stream as floats. DecodeWithSystem starts the library, sets up the
 * reader, and copies one sample object after another into a single vector, keeping at most two
 * channels. Check turns a failed HRESULT into an AudioError, and the ComRef holders release what
 * was obtained before the throw.
 */
#include "VorleQuib.Platform/SoundFile/SoundFile.h"

#include "VorleQuib.Platform/Audio/Audio.h"
#include "VorleQuib.Platform/SoundFile/SystemSoundDecoder.h"

#include <QDir>

#include <windows.h>

#include <mfapi.h>
#include <mfidl.h>
#include <mfreadwrite.h>

#include <utility>

namespace VorleQuib {

namespace {

/// One reference to a COM object, released with the holder.
template <class Interface>
class ComRef {
public:
    // Takes over the reference that the caller already owns, without AddRef. Copying is barred
    // because two holders would release the same reference twice.
    explicit ComRef(Interface* pointer) : pointer_(pointer) {}
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef()
    {
        if (pointer_)
            pointer_->Release();
    }
    Interface* Get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

private:
    Interface* pointer_;
};

constexpr DWORD FirstAudioStream = DWORD(MF_SOURCE_READER_FIRST_AUDIO_STREAM);

// The code is shown as eight hexadecimal digits, such as 0x80004005, and is also handed to
// AudioError as a number.
void Check(HRESULT result, const char* call)
{
    if (FAILED(result))
        throw AudioError(
            QStringLiteral("%1 failed: 0x%2").arg(call).arg(std::uint32_t(result), 8, 16, QChar('0')),
            std::uint32_t(result));
}

/// Media Foundation for the length of one decoding, in whatever apartment the calling thread has.
struct MediaFoundation {
    bool LeaveApartment = false;
    bool Started = false;

    MediaFoundation()
    {
        const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // Both results count as an entry that CoUninitialize must balance; S_FALSE means the
        // thread had already entered. A thread in a multithreaded apartment gets a failure code
        // instead: it is left as it is, and decoding goes on there.
        LeaveApartment = apartment == S_OK || apartment == S_FALSE;
        Check(MFStartup(MF_VERSION, MFSTARTUP_LITE), "MFStartup");
        Started = true;
    }
    ~MediaFoundation()
    {
        // Undoes the constructor in reverse: Media Foundation shuts down before the thread leaves
        // its apartment.
        if (Started)
            MFShutdown();
        if (LeaveApartment)
            CoUninitialize();
    }
};

} // namespace

DecodedSound DecodeWithSystem(const QString& path)
{
    // Declared first so that it is destroyed last, after the holders below have released their
    // objects.
    MediaFoundation foundation;
    const std::wstring file = QDir::toNativeSeparators(path).toStdWString();

    IMFSourceReader* rawReader = nullptr;
    const HRESULT opened = MFCreateSourceReaderFromURL(file.c_str(), nullptr, &rawReader);
    if (FAILED(opened))
        throw AudioError(
            QStringLiteral("cannot open %1: 0x%2").arg(path).arg(std::uint32_t(opened), 8, 16, QChar('0')),
            std::uint32_t(opened));
    ComRef<IMFSourceReader> reader(rawReader);
    // Everything is switched off before the one stream is switched on, so a video's pictures, for
    // instance, are not read along with its sound.
    Check(reader->SetStreamSelection(DWORD(MF_SOURCE_READER_ALL_STREAMS), FALSE), "SetStreamSelection");
    Check(reader->SetStreamSelection(FirstAudioStream, TRUE), "SetStreamSelection");

    // Ask the decoder for floats and keep its rate and channels.
    IMFMediaType* rawWanted = nullptr;
    Check(MFCreateMediaType(&rawWanted), "MFCreateMediaType");
    ComRef<IMFMediaType> wanted(rawWanted);
    Check(wanted->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio), "SetGUID");
    Check(wanted->SetGUID(MF_MT_SUBTYPE, MFAudioFormat_Float), "SetGUID");
    Check(reader->SetCurrentMediaType(FirstAudioStream, nullptr, wanted.Get()), "SetCurrentMediaType");

    // The wanted type named neither rate nor channels, so the values must be read back from the
    // type the reader settled on.
    IMFMediaType* rawActual = nullptr;
    Check(reader->GetCurrentMediaType(FirstAudioStream, &rawActual), "GetCurrentMediaType");
    ComRef<IMFMediaType> actual(rawActual);
    UINT32 rate = 0;
    UINT32 channels = 0;
    Check(actual->GetUINT32(MF_MT_AUDIO_SAMPLES_PER_SECOND, &rate), "MF_MT_AUDIO_SAMPLES_PER_SECOND");
    Check(actual->GetUINT32(MF_MT_AUDIO_NUM_CHANNELS, &channels), "MF_MT_AUDIO_NUM_CHANNELS");
    if (rate == 0 || channels == 0)
        throw AudioError("no sound in " + path);

    DecodedSound sound;
    sound.SampleRate = std::int32_t(rate);
    sound.Channels = int(std::min<UINT32>(channels, 2));
    for (;;) {
        DWORD flags = 0;
        IMFSample* rawSample = nullptr;
        // The call can succeed without a sample, as at the end of the stream, so the pointer is
        // tested separately from the flags.
        Check(reader->ReadSample(FirstAudioStream, 0, nullptr, &flags, nullptr, &rawSample), "ReadSample");
        ComRef<IMFSample> sample(rawSample);
        if (sample) {
            IMFMediaBuffer* rawBuffer = nullptr;
            // A sample may consist of several buffers; this gives them as one block that can be
            // read straight through.
            Check(sample->ConvertToContiguousBuffer(&rawBuffer), "ConvertToContiguousBuffer");
            ComRef<IMFMediaBuffer> buffer(rawBuffer);
            BYTE* data = nullptr;
            DWORD length = 0;
            Check(buffer->Lock(&data, nullptr, &length), "Lock");
            const auto* floats = reinterpret_cast<const float*>(data);
            // The length is in bytes: 3840 bytes of six-channel floats are 3840 / 4 / 6 = 160
            // frames.
            const std::size_t frames = length / sizeof(float) / channels;
            for (std::size_t frame = 0; frame < frames; ++frame)
                for (int channel = 0; channel < sound.Channels; ++channel)
                    sound.Samples.push_back(floats[frame * channels + std::size_t(channel)]);
            // The floats point into the locked buffer, so they are read only before this. The
            // length check comes after it because it may throw, which would leave the buffer
            // locked.
            buffer->Unlock();
            CheckSoundLength(std::int64_t(sound.Frames()), sound.SampleRate, path);
        }
        // Looked at after the copy, so that samples arriving together with a flag are kept.
        if (flags & (MF_SOURCE_READERF_ENDOFSTREAM | MF_SOURCE_READERF_ERROR))
            break;
    }
    if (sound.Samples.empty())
        throw AudioError("no sound in " + path);
    return sound;
}

} // namespace VorleQuib
