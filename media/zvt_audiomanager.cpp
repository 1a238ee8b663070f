#include "media/zvt_audiomanager.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "media/zvt_audioinputlistener.h"

#include <wx/log.h>

#include <algorithm>
#include <cstring>

namespace {

const char* const settings_path = "/audiomanager/out/";

// The rates describe_device() tries, in this order.
const double standard_rates[] = {8000,  9600,  11025, 12000, 16000, 22050,
                                 24000, 32000, 44100, 48000, 88200, 96000};

// Movie sound reaches the emitters mixed down to two channels, and the tempo
// analysis reads the first input channel only. Every opened channel is mixed
// and handed to the device each buffer, and a device may report far more than
// it plays: ALSA's plug devices (the default one among them) offer 128.
const int default_output_channels = 2;
const int input_channels = 1;

// The default output is opened at this rate with this suggested latency.
const double default_samplerate = 44100;
const double default_latency = 0.1;

// "channels" lets a multichannel setup route clips further; the device's own
// maximum still bounds it.
int output_channels(const PaDeviceInfo& device) {
    Singleton<zvt_config>::scoped store;
    const int wanted = store->get_int(settings_path, "channels", default_output_channels);
    return std::clamp(wanted, 1, device.maxOutputChannels);
}

// PortAudio's JACK host reckons a stream's time in JACK's 32-bit frame count
// from the start, which runs over: after 27 hours at 44.1 kHz, and at once
// when JACK's estimate of the current frame steps back below the start, as it
// can on a busy machine (the time read then is 2^32 frames, 27 hours, on).
double stream_time_wrap_ms(const PaDeviceInfo& device, double samplerate) {
    const PaHostApiInfo* host = Pa_GetHostApiInfo(device.hostApi);
    return host && host->type == paJACK && samplerate > 0.0 ? 4294967296.0 / samplerate * 1000.0 : 0.0;
}

bool has_device_settings(const TiXmlElement& out) {
    return out.Attribute("samplerate") || out.Attribute("latency") || out.Attribute("device");
}

PaStreamParameters stream_parameters(PaDeviceIndex device, int channels, double latency) {
    PaStreamParameters parameters;
    std::memset(&parameters, 0, sizeof parameters);
    parameters.device = device;
    parameters.channelCount = channels;
    parameters.sampleFormat = paInt16 | paNonInterleaved;
    parameters.suggestedLatency = latency;
    return parameters;
}

} // namespace

zvt_audioformat zvt_audiomanager::published;

zvt_audiomanager::zvt_audiomanager() {
    Singleton<zvt_config>::scoped store;
    if (!store->get_bool(settings_path, "open_audio", true))
        return;
    // A failure leaves PortAudio without devices: no stream, no lists.
    portaudio_started = Pa_Initialize() == paNoError;
    wxLogDebug("%s", Pa_GetVersionText());
    if (!portaudio_started)
        return;
    list_all_devices();
    open_from_settings();
}

zvt_audiomanager::~zvt_audiomanager() {
    close_audio();
    if (portaudio_started)
        Pa_Terminate();
}

void zvt_audiomanager::list_all_devices() {
    const PaDeviceIndex count = Pa_GetDeviceCount();
    for (PaDeviceIndex index = 0; index < count; ++index) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
        if (!info)
            continue;
        if (info->maxInputChannels > 0)
            input_devices.push_back({info, index});
        if (info->maxOutputChannels > 0)
            output_devices.push_back({info, index});
    }
}

// ---- clock ----

double zvt_audiomanager::stream_ms() const {
    return stream ? Pa_GetStreamTime(stream) * 1000.0 : 0.0;
}

double zvt_audiomanager::get_time_ms() {
    return clock.read(stream_ms());
}

// ---- stream ----

int zvt_audiomanager::get_device_index(bool input) const {
    return input ? -1 : output_position;
}

double zvt_audiomanager::get_samplerate() const {
    return stream_samplerate.load();
}

double zvt_audiomanager::get_latency(bool input) const {
    return input ? stream_input_latency.load() : stream_output_latency.load();
}

std::shared_lock<std::shared_mutex> zvt_audiomanager::read_channels() const {
    std::lock_guard<std::mutex> pass(channels_gate);
    return std::shared_lock<std::shared_mutex>(channels_lock);
}

int zvt_audiomanager::get_channel_count() const {
    std::shared_lock<std::shared_mutex> hold = read_channels();
    return static_cast<int>(channels.size());
}

void zvt_audiomanager::create_channel_buffers(int n) {
    std::vector<std::unique_ptr<channel_buffer>> fresh;
    for (int i = 0; i < n; ++i)
        fresh.push_back(std::make_unique<channel_buffer>(published));
    {
        std::lock_guard<std::mutex> gate(channels_gate);
        std::unique_lock<std::shared_mutex> hold(channels_lock);
        channels.swap(fresh);
    }
    // The old buffers go with `fresh`, after the lock: nobody can reach them.
}

void zvt_audiomanager::close_audio() {
    if (stream) {
        clock.detach(stream_ms());
        // Stopping waits for a running callback, so no lock may be held here
        // that the callback takes.
        Pa_StopStream(stream);
        Pa_CloseStream(stream);
        stream = nullptr;
    }
    output_position = -1;
    stream_samplerate = 0.0;
    stream_input_latency = 0.0;
    stream_output_latency = 0.0;
    stream_inputs = 0;
    stream_outputs = 0;
    create_channel_buffers(0);
}

// The settings are stored the moment a stream opens: the exit writes them
// before the teardown, which changes nothing in them.
int zvt_audiomanager::open_device(bool input, int n, double samplerate, double latency) {
    const int error = open_stream(input, n, samplerate, latency);
    if (error == paNoError)
        save_settings();
    return error;
}

int zvt_audiomanager::open_stream(bool input, int n, double samplerate, double latency) {
    close_audio();
    const std::vector<zvt_audiodeviceinfo>& list = input ? input_devices : output_devices;
    if (n == -1) {
        const PaDeviceIndex wanted = portaudio_started
                                         ? (input ? Pa_GetDefaultInputDevice() : Pa_GetDefaultOutputDevice())
                                         : paNoDevice;
        n = static_cast<int>(
            std::find_if(list.begin(), list.end(),
                         [wanted](const zvt_audiodeviceinfo& d) { return d.index == wanted; }) -
            list.begin());
    }
    if (n < 0 || n >= static_cast<int>(list.size()))
        return paInvalidDevice;
    // Only output devices are opened; the input side follows the output.
    if (input)
        return paBadStreamPtr;

    const zvt_audiodeviceinfo& device = list[static_cast<size_t>(n)];
    const PaStreamParameters output = stream_parameters(device.index, output_channels(*device.info), latency);
    PaStreamParameters input_side;
    int error = paNoError;
    if (choose_input(*device.info, input_side))
        error = start_stream(&input_side, output, samplerate);
    if (stream == nullptr)
        error = start_stream(nullptr, output, samplerate);
    if (error != paNoError)
        return error;

    output_position = n;
    clock.attach(stream_ms(), stream_time_wrap_ms(*device.info, get_samplerate()));
    create_channel_buffers(output.channelCount);
    published.latency = get_latency(false);
    published.samplerate = get_samplerate();
    return paNoError;
}

bool zvt_audiomanager::choose_input(const PaDeviceInfo& output, PaStreamParameters& parameters) const {
    for (const zvt_audiodeviceinfo& device : input_devices)
        if (device.info == &output) {
            parameters = stream_parameters(device.index, input_channels, output.defaultHighInputLatency);
            return true;
        }
    const PaDeviceIndex fallback = Pa_GetDefaultInputDevice();
    for (const zvt_audiodeviceinfo& device : input_devices)
        if (device.index == fallback) {
            parameters =
                stream_parameters(device.index, input_channels, device.info->defaultHighInputLatency);
            return true;
        }
    return false;
}

// Leaves the stream running and its figures taken, or no stream and the
// error.
int zvt_audiomanager::start_stream(const PaStreamParameters* input, const PaStreamParameters& output,
                                   double samplerate) {
    int error = Pa_OpenStream(&stream, input, &output, samplerate, frames_per_buffer, paNoFlag,
                              stream_callback, this);
    if (error != paNoError) {
        stream = nullptr;
        return error;
    }
    stream_inputs = input ? input->channelCount : 0;
    stream_outputs = output.channelCount;
    error = Pa_StartStream(stream);
    if (error != paNoError) {
        Pa_CloseStream(stream);
        stream = nullptr;
        stream_inputs = 0;
        stream_outputs = 0;
        return error;
    }
    const PaStreamInfo* info = Pa_GetStreamInfo(stream);
    stream_samplerate = info ? info->sampleRate : 0.0;
    stream_input_latency = info ? info->inputLatency : 0.0;
    stream_output_latency = info ? info->outputLatency : 0.0;
    return paNoError;
}

int zvt_audiomanager::open_default_device() {
    return open_device(false, -1, default_samplerate, default_latency);
}

void zvt_audiomanager::open_from_settings() {
    int samplerate;
    double latency;
    int device;
    bool first_start;
    {
        Singleton<zvt_config>::scoped store;
        // Asked before the readers below write their defaults back.
        first_start = !has_device_settings(store->get_element(settings_path));
        samplerate = store->get_int(settings_path, "samplerate", 0);
        latency = store->get_double_within(settings_path, "latency", 0.0, least_latency, most_latency);
        device = store->get_int(settings_path, "device", -1);
    }
    if (open_device(false, device, samplerate, latency) == paNoError)
        return;
    // The defaults never open (no rate), so a first start keeps what the
    // default device gave and the next start opens that. Stored settings
    // that did not open remain the user's choice (a device unplugged for
    // this run, say): the default device plays without being stored.
    if (first_start)
        open_default_device();
    else
        open_stream(false, -1, default_samplerate, default_latency);
}

void zvt_audiomanager::save_settings() {
    Singleton<zvt_config>::scoped store;
    store->set_int(settings_path, "samplerate", static_cast<int>(get_samplerate()));
    store->set_double(settings_path, "latency", get_latency(false));
    store->set_int(settings_path, "device", output_position);
}

// ---- device lists ----

wxArrayString zvt_audiomanager::list_devices(bool input) const {
    wxArrayString captions;
    if (!stream)
        return captions;
    for (const zvt_audiodeviceinfo& device : input ? input_devices : output_devices) {
        const PaHostApiInfo* host = Pa_GetHostApiInfo(device.info->hostApi);
        captions.Add(wxString::FromUTF8(device.info->name ? device.info->name : "") + "    (" +
                     wxString::FromUTF8(host && host->name ? host->name : "") + ")");
    }
    return captions;
}

wxArrayString zvt_audiomanager::describe_device(bool input, int n) const {
    wxArrayString rates;
    const std::vector<zvt_audiodeviceinfo>& list = input ? input_devices : output_devices;
    if (!stream || n < 0 || n >= static_cast<int>(list.size()))
        return rates;
    const zvt_audiodeviceinfo& device = list[static_cast<size_t>(n)];
    PaStreamParameters parameters = stream_parameters(
        device.index, input ? device.info->maxInputChannels : device.info->maxOutputChannels,
        input ? device.info->defaultLowInputLatency : device.info->defaultLowOutputLatency);
    parameters.sampleFormat = paInt16;
    for (double rate : standard_rates)
        if (Pa_IsFormatSupported(input ? &parameters : nullptr, input ? nullptr : &parameters, rate) ==
            paFormatIsSupported)
            rates.Add(wxString::Format("%g", rate));
    return rates;
}

// ---- the audio thread ----

int zvt_audiomanager::stream_callback(const void* input, void* output, unsigned long frames,
                                      const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* manager) {
    static_cast<zvt_audiomanager*>(manager)->mix(static_cast<const short* const*>(input),
                                                 static_cast<short* const*>(output), frames);
    return paContinue;
}

void zvt_audiomanager::mix(const short* const* input, short* const* output, unsigned long frames) {
    {
        std::shared_lock<std::shared_mutex> hold = read_channels();
        const size_t mixed = std::min(channels.size(), static_cast<size_t>(stream_outputs));
        for (size_t i = 0; i < mixed; ++i)
            channels[i]->write(output[i], frames);
        // Outputs without a channel buffer yet (the stream starts before
        // they are made) play silence, not what the buffer held before.
        for (size_t i = mixed; i < static_cast<size_t>(stream_outputs); ++i)
            std::fill(output[i], output[i] + frames, short(0));
    }
    if (input && stream_inputs > 0) {
        std::lock_guard<std::mutex> hold(input_lock);
        if (input_listener)
            input_listener->analyse_input(input[0], frames);
    }
}

void zvt_audiomanager::set_input_listener(zvt_audioinputlistener* listener) {
    std::lock_guard<std::mutex> hold(input_lock);
    input_listener = listener;
}

void zvt_audiomanager::push_samples(zvt_audioemitter* emitter, const short* samples, unsigned long count,
                                    int channel, double gain) {
    std::shared_lock<std::shared_mutex> hold = read_channels();
    if (channel < 0 || channel >= static_cast<int>(channels.size()))
        return;
    channels[static_cast<size_t>(channel)]->read(emitter, channel, samples, count, gain);
}

void zvt_audiomanager::signoff(zvt_audioemitter* emitter) {
    std::shared_lock<std::shared_mutex> hold = read_channels();
    for (const std::unique_ptr<channel_buffer>& channel : channels)
        channel->signoff(emitter);
}
