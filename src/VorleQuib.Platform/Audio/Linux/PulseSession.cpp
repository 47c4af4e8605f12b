#include "VorleQuib.Platform/Audio/Linux/PulseSession.h"

#include "VorleQuib.Platform/Audio/Audio.h"

namespace VorleQuib {
namespace {

PulseSession::Device ToDevice(const char* name, const char* description, const pa_sample_spec& spec,
                              const char* monitor, bool isMonitor)
{
    return {.Name = name ? name : "",
            .Description = QString::fromUtf8(description ? description : ""),
            .Spec = spec,
            .Monitor = monitor ? monitor : "",
            .IsMonitor = isMonitor};
}

struct Found {
    std::vector<PulseSession::Device> Devices;
};

void OnSink(pa_context*, const pa_sink_info* info, int eol, void* data)
{
    if (eol != 0 || !info)
        return;
    auto device = ToDevice(info->name, info->description, info->sample_spec, info->monitor_source_name, false);
    device.Index = info->index;
    device.Volume = info->volume;
    device.Muted = info->mute != 0;
    static_cast<Found*>(data)->Devices.push_back(std::move(device));
}

void OnDone(pa_context*, int success, void* data)
{
    *static_cast<bool*>(data) = success != 0;
}

void OnSource(pa_context*, const pa_source_info* info, int eol, void* data)
{
    if (eol == 0 && info)
        static_cast<Found*>(data)->Devices.push_back(ToDevice(info->name, info->description, info->sample_spec,
                                                              nullptr,
                                                              info->monitor_of_sink != PA_INVALID_INDEX));
}

} // namespace

PulseSession::PulseSession()
{
    loop_ = pa_mainloop_new();
    context_ = pa_context_new(pa_mainloop_get_api(loop_), "VorleQuib");
    if (!context_ || pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        const QString error = LastError();
        Close();
        throw AudioError("no sound server: " + error);
    }
    for (;;) {
        const auto state = pa_context_get_state(context_);
        if (state == PA_CONTEXT_READY)
            return;
        if (!PA_CONTEXT_IS_GOOD(state) || pa_mainloop_iterate(loop_, 1, nullptr) < 0) {
            const QString error = LastError();
            Close();
            throw AudioError("no sound server: " + error);
        }
    }
}

PulseSession::~PulseSession()
{
    Close();
}

void PulseSession::Close()
{
    if (context_) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    if (loop_) {
        pa_mainloop_free(loop_);
        loop_ = nullptr;
    }
}

QString PulseSession::LastError() const
{
    return QString::fromUtf8(pa_strerror(context_ ? pa_context_errno(context_) : PA_ERR_INTERNAL));
}

void PulseSession::Iterate(bool block)
{
    if (pa_mainloop_iterate(loop_, block ? 1 : 0, nullptr) < 0 ||
        !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)))
        throw AudioError("sound server connection lost: " + LastError());
}

void PulseSession::Wait(pa_operation* operation)
{
    if (!operation)
        throw AudioError("sound server request failed: " + LastError());
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        try {
            Iterate(true);
        } catch (...) {
            pa_operation_cancel(operation);
            pa_operation_unref(operation);
            throw;
        }
    }
    pa_operation_unref(operation);
}

PulseSession::Defaults PulseSession::ServerDefaults()
{
    Defaults defaults;
    Wait(pa_context_get_server_info(
        context_,
        [](pa_context*, const pa_server_info* info, void* data) {
            auto& found = *static_cast<Defaults*>(data);
            if (info && info->default_sink_name)
                found.Sink = info->default_sink_name;
            if (info && info->default_source_name)
                found.Source = info->default_source_name;
        },
        &defaults));
    return defaults;
}

std::optional<PulseSession::Device> PulseSession::Sink(const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    Found found;
    Wait(pa_context_get_sink_info_by_name(context_, name.c_str(), &OnSink, &found));
    if (found.Devices.empty())
        return std::nullopt;
    return found.Devices.front();
}

std::optional<PulseSession::Device> PulseSession::Source(const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    Found found;
    Wait(pa_context_get_source_info_by_name(context_, name.c_str(), &OnSource, &found));
    if (found.Devices.empty())
        return std::nullopt;
    return found.Devices.front();
}

std::vector<PulseSession::Device> PulseSession::Sources()
{
    Found found;
    Wait(pa_context_get_source_info_list(context_, &OnSource, &found));
    return found.Devices;
}

std::vector<PulseSession::PlaybackStream> PulseSession::PlaybackStreams()
{
    std::vector<PlaybackStream> streams;
    Wait(pa_context_get_sink_input_info_list(
        context_,
        [](pa_context*, const pa_sink_input_info* info, int eol, void* data) {
            if (eol != 0 || !info)
                return;
            PlaybackStream stream{.Index = info->index,
                                  .Sink = info->sink,
                                  .Corked = info->corked != 0,
                                  .VolumeWritable = info->has_volume != 0 && info->volume_writable != 0,
                                  .Volume = info->volume,
                                  .Muted = info->mute != 0};
            if (const char* id = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID)) {
                bool ok = false;
                const int value = QString::fromUtf8(id).toInt(&ok);
                stream.ProcessId = ok && value > 0 ? value : 0;
            }
            if (const char* name = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_NAME))
                stream.ApplicationName = QString::fromUtf8(name);
            static_cast<std::vector<PlaybackStream>*>(data)->push_back(std::move(stream));
        },
        &streams));
    return streams;
}

bool PulseSession::SetStreamVolume(std::uint32_t index, const pa_cvolume& volume)
{
    bool done = false;
    Wait(pa_context_set_sink_input_volume(context_, index, &volume, &OnDone, &done));
    return done;
}

bool PulseSession::SetStreamMute(std::uint32_t index, bool muted)
{
    bool done = false;
    Wait(pa_context_set_sink_input_mute(context_, index, muted ? 1 : 0, &OnDone, &done));
    return done;
}

bool PulseSession::SetSinkVolume(const std::string& name, const pa_cvolume& volume)
{
    bool done = false;
    Wait(pa_context_set_sink_volume_by_name(context_, name.c_str(), &volume, &OnDone, &done));
    return done;
}

bool PulseSession::SetSinkMute(const std::string& name, bool muted)
{
    bool done = false;
    Wait(pa_context_set_sink_mute_by_name(context_, name.c_str(), muted ? 1 : 0, &OnDone, &done));
    return done;
}

pa_stream* PulseSession::Connect(const char* name, const pa_sample_spec& spec, const std::string& device,
                                 bool record, const pa_buffer_attr& buffer, const char* role)
{
    pa_proplist* properties = pa_proplist_new();
    if (role)
        pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, role);
    pa_stream* stream = pa_stream_new_with_proplist(context_, name, &spec, nullptr, properties);
    pa_proplist_free(properties);
    if (!stream)
        throw AudioError("cannot make a sound stream: " + LastError());
    const auto flags =
        pa_stream_flags_t(PA_STREAM_DONT_MOVE | PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
    const int result =
        record ? pa_stream_connect_record(stream, device.c_str(), &buffer, flags)
               : pa_stream_connect_playback(stream, device.c_str(), &buffer, flags, nullptr, nullptr);
    try {
        if (result < 0)
            throw AudioError("cannot connect a sound stream: " + LastError());
        while (pa_stream_get_state(stream) != PA_STREAM_READY) {
            CheckStream(stream);
            Iterate(true);
        }
    } catch (...) {
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        throw;
    }
    return stream;
}

void PulseSession::CheckStream(pa_stream* stream)
{
    const auto state = pa_stream_get_state(stream);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
        throw AudioError("sound stream ended: " + LastError());
}

} // namespace VorleQuib
