/*
 * Transcodes one media file through the Windows Runtime transcoder, reached through hand-declared
 * COM interfaces. Transcode first builds an encoding profile, then activates a transcoder, sets
 * its options, creates the output file and prepares the job. Preparation yields a result object
 * that either gives a reason for refusal or starts the transcode. Both asynchronous steps are
 * waited for on the calling thread, which is why the call blocks, and both waits take the caller's
 * stop token. A system that lacks a needed class or interface gives TranscoderMissing, so callers
 * can tell that apart from a failed job.
 */
#include "VorleQuib.Platform/MediaTranscoder/MediaTranscoder.h"

#include "VorleQuib.Platform/WinRT/Windows/Storage.h"

#include <QFileInfo>

#include <cmath>

namespace VorleQuib {

namespace {

using namespace WinRT;

// The runtime's transcoder over Media Foundation. Only the members that are called are declared.

/// IMediaEncodingProfile, only carried.
struct EncodingProfile : Inspectable {
protected:
    // Protected and not virtual: a virtual destructor would add entries to the method table and
    // shift whatever follows, and `delete` must not compile because COM objects end through
    // Release. The interfaces below do the same.
    ~EncodingProfile() = default;
};

// Calls go by position in the method table, so the declaration order here is binary layout.
// CreateWma is never called, but it keeps CreateMp4 in the fourth place; removing or reordering a
// line would make a call land in another method.
struct EncodingProfileStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("197f352c-2ede-4a45-a896-817a4854f8fe");
    virtual Hresult CreateM4a(std::int32_t quality, EncodingProfile** profile) = 0;
    virtual Hresult CreateMp3(std::int32_t quality, EncodingProfile** profile) = 0;
    virtual Hresult CreateWma(std::int32_t quality, EncodingProfile** profile) = 0;
    virtual Hresult CreateMp4(std::int32_t quality, EncodingProfile** profile) = 0;

protected:
    ~EncodingProfileStatics() = default;
};

struct EncodingProfileStatics2 : Inspectable {
    static constexpr Guid Iid = MakeGuid("ce8de74f-6af4-4288-8fe2-79adf1f79a43");
    virtual Hresult CreateWav(std::int32_t quality, EncodingProfile** profile) = 0;

protected:
    ~EncodingProfileStatics2() = default;
};

struct EncodingProfileStatics3 : Inspectable {
    static constexpr Guid Iid = MakeGuid("90dac5aa-cf76-4294-a9ed-1a1420f51f6b");
    virtual Hresult CreateAlac(std::int32_t quality, EncodingProfile** profile) = 0;
    virtual Hresult CreateFlac(std::int32_t quality, EncodingProfile** profile) = 0;

protected:
    ~EncodingProfileStatics3() = default;
};

// Preparing succeeds as a call even when the job is refused, so get_CanTranscode has to be read
// before TranscodeAsync is used.
struct PrepareTranscodeResult : Inspectable {
    static constexpr Guid Iid = MakeGuid("05f25dce-994f-4a34-9d68-97ccce1730d6");
    virtual Hresult get_CanTranscode(std::uint8_t* value) = 0;
    virtual Hresult get_FailureReason(std::int32_t* value) = 0;
    virtual Hresult TranscodeAsync(AsyncActionWithProgress** action) = 0;

protected:
    ~PrepareTranscodeResult() = default;
};

// The getters and effect methods are uncalled placeholders that keep PrepareFileTranscodeAsync in
// its fourteenth place after the inherited methods. Runtime booleans are one byte wide, hence
// std::uint8_t.
struct Transcoder : Inspectable {
    static constexpr Guid Iid = MakeGuid("190c99d2-a0aa-4d34-86bc-eed1b12c2f5b");
    virtual Hresult put_TrimStartTime(std::int64_t value) = 0;
    virtual Hresult get_TrimStartTime(std::int64_t* value) = 0;
    virtual Hresult put_TrimStopTime(std::int64_t value) = 0;
    virtual Hresult get_TrimStopTime(std::int64_t* value) = 0;
    virtual Hresult put_AlwaysReencode(std::uint8_t value) = 0;
    virtual Hresult get_AlwaysReencode(std::uint8_t* value) = 0;
    virtual Hresult put_HardwareAccelerationEnabled(std::uint8_t value) = 0;
    virtual Hresult get_HardwareAccelerationEnabled(std::uint8_t* value) = 0;
    virtual Hresult AddAudioEffect(HStringHandle id) = 0;
    virtual Hresult AddAudioEffectWithSettings(HStringHandle id, std::uint8_t required,
                                               Inspectable* settings) = 0;
    virtual Hresult AddVideoEffect(HStringHandle id) = 0;
    virtual Hresult AddVideoEffectWithSettings(HStringHandle id, std::uint8_t required,
                                               Inspectable* settings) = 0;
    virtual Hresult ClearEffects() = 0;
    virtual Hresult PrepareFileTranscodeAsync(StorageFile* source, StorageFile* destination,
                                              EncodingProfile* profile, AsyncOperation** operation) = 0;

protected:
    ~Transcoder() = default;
};

// Zero means automatic in both the audio and the video quality enumerations, so this one constant
// serves CreateMp4 as well as the audio profiles.
constexpr std::int32_t AutomaticQuality = 0;
constexpr std::int32_t HighAudioQuality = 1;
// The one refusal reason that Transcode turns into an exception type of its own.
constexpr std::int32_t InvalidProfile = 2;
constexpr Seconds PreparePatience{120};
/// A transcode ends by itself or through its token; this only bounds a transcoder that hangs.
constexpr Seconds TranscodePatience{48 * 3600};
constexpr QStringView ProfileClass = u"Windows.Media.MediaProperties.MediaEncodingProfile";

// Turns a refusal reason into text for the error message; a number without a name here is shown as
// digits, so 7 gives "7".
QString ReasonName(std::int32_t reason)
{
    switch (reason) {
    case 0: return QStringLiteral("None");
    case 1: return QStringLiteral("Unknown");
    case InvalidProfile: return QStringLiteral("InvalidProfile");
    case 3: return QStringLiteral("CodecNotFound");
    default: return QString::number(reason);
    }
}

// Gets one of the statics interfaces of the profile class. A system may have the class but not a
// later interface on it, so WAV, FLAC or ALAC can end in TranscoderMissing where MP4 works.
template <class Statics>
ComPtr<Statics> ProfileFactory()
{
    Hresult error = Results::Ok;
    auto factory = GetFactory<Statics>(ProfileClass, &error);
    if (!factory)
        throw TranscoderMissing(
            QStringLiteral("The system has no media transcoder (%1)").arg(FormatResult(error)));
    return factory;
}

// Each case's temporary factory lives until its full statement ends, so it outlasts the call made
// on it.
ComPtr<EncodingProfile> MakeProfile(TranscodeProfile profile)
{
    EncodingProfile* raw = nullptr;
    Hresult result = Results::Ok;
    switch (profile) {
    case TranscodeProfile::Mp4:
        result = ProfileFactory<EncodingProfileStatics>()->CreateMp4(AutomaticQuality, &raw);
        break;
    case TranscodeProfile::M4a:
        result = ProfileFactory<EncodingProfileStatics>()->CreateM4a(HighAudioQuality, &raw);
        break;
    case TranscodeProfile::Mp3:
        result = ProfileFactory<EncodingProfileStatics>()->CreateMp3(HighAudioQuality, &raw);
        break;
    case TranscodeProfile::Wav:
        result = ProfileFactory<EncodingProfileStatics2>()->CreateWav(AutomaticQuality, &raw);
        break;
    case TranscodeProfile::Flac:
        result = ProfileFactory<EncodingProfileStatics3>()->CreateFlac(AutomaticQuality, &raw);
        break;
    case TranscodeProfile::Alac:
        result = ProfileFactory<EncodingProfileStatics3>()->CreateAlac(AutomaticQuality, &raw);
        break;
    }
    CheckCall(result, "MediaEncodingProfile");
    // A call can report success and still leave the pointer null, as does a profile value that
    // matches no case; both become an error here instead of a null profile later.
    CheckCall(raw ? Results::Ok : Results::Pointer, "MediaEncodingProfile");
    // The out parameter arrives with a reference that this code owns, so it is adopted and not
    // counted again.
    return ComPtr<EncodingProfile>::Adopt(raw);
}

} // namespace

void MediaTranscoder::Transcode(const QString& source, const QString& output, TranscodeProfile profile,
                                std::stop_token stop, const std::optional<TranscodeRange>& range)
{
    // Has to come before MakeProfile, which already asks the runtime for a factory.
    if (!Initialise())
        throw TranscoderMissing("The system's runtime cannot be started");
    const auto encoding = MakeProfile(profile);
    Hresult error = Results::Ok;
    const auto instance = ActivateInstance(u"Windows.Media.Transcoding.MediaTranscoder", &error);
    if (!instance)
        throw TranscoderMissing(
            QStringLiteral("The system has no media transcoder (%1)").arg(FormatResult(error)));
    ComPtr<Transcoder> transcoder;
    CheckCall(instance->QueryInterface(Transcoder::Iid, transcoder.PutVoid()), "MediaTranscoder");
    CheckCall(transcoder->put_HardwareAccelerationEnabled(1), "HardwareAccelerationEnabled");
    if (range) {
        // Both in 100-nanosecond ticks: what is cut from the start, and what is cut from the end.
        const auto ticks = [](double seconds) {
            // Negative spans are clamped to zero, so an End beyond Duration cuts nothing from the
            // end. Start 10, End 25 and Duration 60 give 100,000,000 ticks off the start and
            // 350,000,000 off the end.
            return std::int64_t(std::llround(std::max(0.0, seconds) * 1e7));
        };
        CheckCall(transcoder->put_TrimStartTime(ticks(range->Start)), "TrimStartTime");
        CheckCall(transcoder->put_TrimStopTime(ticks(range->Duration - range->End)), "TrimStopTime");
        // Without this the system may pass the compressed streams through unchanged where formats
        // match. A whole-file transcode leaves that choice to it.
        CheckCall(transcoder->put_AlwaysReencode(1), "AlwaysReencode");
    }

    const auto input = FileFromPath(source);
    const QFileInfo target(output);
    // The file exists from here on, so a refused preparation also leaves an output behind for the
    // caller to remove.
    const auto destination = CreateReplacingFile(target.absolutePath(), target.fileName());

    AsyncOperation* operation = nullptr;
    // The trim and acceleration settings must be in place by now, as the job is prepared from
    // them.
    CheckCall(transcoder->PrepareFileTranscodeAsync(input.Get(), destination.Get(), encoding.Get(), &operation),
              "PrepareFileTranscodeAsync");
    const auto prepared =
        WaitForObject<PrepareTranscodeResult>(operation, "PrepareFileTranscodeAsync", PreparePatience,
                                              QStringLiteral("Preparing the transcode took too long"), stop);
    std::uint8_t can = 0;
    CheckCall(prepared->get_CanTranscode(&can), "CanTranscode");
    if (!can) {
        // Starts as the number for "Unknown".
        std::int32_t reason = 1;
        CheckCall(prepared->get_FailureReason(&reason), "FailureReason");
        const QString message = "Media Foundation cannot transcode: " + ReasonName(reason);
        if (reason == InvalidProfile)
            throw TranscodeProfileInvalid(message);
        throw Error(message);
    }
    AsyncActionWithProgress* action = nullptr;
    CheckCall(prepared->TranscodeAsync(&action), "TranscodeAsync");
    WaitForAction(action, "TranscodeAsync", TranscodePatience, QStringLiteral("The transcode was stopped"),
                  stop);
}

} // namespace VorleQuib
