#include "engine/audio/openal/open_al_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/openal/al_source_params.h"
#include "engine/platform/log.h"

namespace qm::engine {

namespace {

constexpr double kEndTolerance = 1e-6;

}  // namespace

struct OpenAlBackend::Impl {
    Log& log;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int rate = 44100;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    bool capture = false;
    std::vector<float> captured;
    std::vector<float> scratch;
    bool clockStarted = false;
    int64_t renderedFrames = 0;
    bool sourceDistanceModel = false;
    bool stereoAngles = false;
    bool spatialize = false;
    bool sourceRadius = false;

    struct Voice {
        ALuint source = 0;
        bool used = false;
        double length = 0.0;
        bool loop = false;
        double startTime = 0.0;
        AlSourceParams applied;
    };
    std::vector<Voice> voices;
    std::unordered_map<uint64_t, ALuint> buffers;
    ListenerState listener;

    explicit Impl(Log& l) : log(l) {}

    ~Impl() {
        if (context) {
            MakeCurrent();
            for (Voice& v : voices) {
                alSourceStop(v.source);
                alSourcei(v.source, AL_BUFFER, 0);
                alDeleteSources(1, &v.source);
            }
            for (auto& [id, buffer] : buffers) {
                alDeleteBuffers(1, &buffer);
            }
            if (alcGetCurrentContext() == context) {
                alcMakeContextCurrent(nullptr);
            }
            alcDestroyContext(context);
        }
        if (device) {
            alcCloseDevice(device);
        }
    }

    // Several engines (tests) may each hold a backend; AL calls go to the current context.
    void MakeCurrent() const {
        if (alcGetCurrentContext() != context) {
            alcMakeContextCurrent(context);
        }
    }

    Voice* Find(VoiceId id) {
        return id >= 1 && id <= voices.size() && voices[id - 1].used ? &voices[id - 1] : nullptr;
    }
    const Voice* Find(VoiceId id) const {
        return id >= 1 && id <= voices.size() && voices[id - 1].used ? &voices[id - 1] : nullptr;
    }

    bool Start() {
        MakeCurrent();
        sourceDistanceModel = alIsExtensionPresent("AL_EXT_source_distance_model") == AL_TRUE;
        stereoAngles = alIsExtensionPresent("AL_EXT_STEREO_ANGLES") == AL_TRUE;
        spatialize = alIsExtensionPresent("AL_SOFT_source_spatialize") == AL_TRUE;
        sourceRadius = alIsExtensionPresent("AL_EXT_SOURCE_RADIUS") == AL_TRUE;
        if (sourceDistanceModel) {
            alEnable(AL_SOURCE_DISTANCE_MODEL);
        }
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        alDopplerFactor(1.0f);
        alSpeedOfSound(343.3f);
        const ALfloat zero[3] = {0.0f, 0.0f, 0.0f};
        alListenerfv(AL_VELOCITY, zero);
        return alGetError() == AL_NO_ERROR;
    }

    ALuint BufferFor(const AudioClip& clip) {
        if (auto it = buffers.find(clip.Id()); it != buffers.end()) {
            return it->second;
        }
        const PcmData& pcm = clip.Pcm();
        ALuint buffer = 0;
        alGetError();
        alGenBuffers(1, &buffer);
        alBufferData(buffer, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.samples.data(),
                     static_cast<ALsizei>(pcm.samples.size() * sizeof(int16_t)), pcm.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            log.Warning(fmt::format("audio: the device refused the samples of clip {}", clip.AssetPath()));
            alDeleteBuffers(1, &buffer);
            buffer = 0;
        }
        buffers.emplace(clip.Id(), buffer);
        return buffer;
    }

    void Render(int64_t frames) {
        while (frames > 0) {
            const int64_t n = std::min<int64_t>(frames, 4096);
            scratch.resize(static_cast<size_t>(n) * 2);
            render(device, scratch.data(), static_cast<ALCsizei>(n));
            if (capture) {
                captured.insert(captured.end(), scratch.begin(), scratch.end());
            }
            frames -= n;
            renderedFrames += n;
        }
        const size_t keep = static_cast<size_t>(rate) * 2 * 10;
        if (captured.size() > keep) {
            captured.erase(captured.begin(), captured.end() - static_cast<std::ptrdiff_t>(keep));
        }
    }

    void Apply(Voice& v, const AlSourceParams& p);
};

void OpenAlBackend::Impl::Apply(Voice& v, const AlSourceParams& p) {
    AlSourceParams& a = v.applied;
    const ALuint s = v.source;
    if (p.gain != a.gain) {
        alSourcef(s, AL_GAIN, std::max(0.0f, p.gain));
    }
    if (p.pitch != a.pitch) {
        alSourcef(s, AL_PITCH, p.pitch);
    }
    if (p.looping != a.looping) {
        alSourcei(s, AL_LOOPING, p.looping);
    }
    if (p.relative != a.relative) {
        alSourcei(s, AL_SOURCE_RELATIVE, p.relative);
    }
    if (p.position != a.position) {
        alSource3f(s, AL_POSITION, p.position.x, p.position.y, p.position.z);
    }
    if (p.velocity != a.velocity) {
        alSource3f(s, AL_VELOCITY, p.velocity.x, p.velocity.y, p.velocity.z);
    }
    if (sourceDistanceModel && p.distanceModel != a.distanceModel) {
        alSourcei(s, AL_DISTANCE_MODEL, p.distanceModel);
    }
    if (p.referenceDistance != a.referenceDistance) {
        alSourcef(s, AL_REFERENCE_DISTANCE, p.referenceDistance);
    }
    if (p.maxDistance != a.maxDistance) {
        alSourcef(s, AL_MAX_DISTANCE, p.maxDistance);
    }
    if (p.rolloff != a.rolloff) {
        alSourcef(s, AL_ROLLOFF_FACTOR, p.rolloff);
    }
    if (sourceRadius && p.radius != a.radius) {
        alSourcef(s, AL_SOURCE_RADIUS, p.radius);
    }
    if (spatialize && p.spatialize != a.spatialize) {
        alSourcei(s, AL_SOURCE_SPATIALIZE_SOFT, p.spatialize);
    }
    if (stereoAngles && (p.leftAngle != a.leftAngle || p.rightAngle != a.rightAngle)) {
        const ALfloat angles[2] = {p.leftAngle, p.rightAngle};
        alSourcefv(s, AL_STEREO_ANGLES, angles);
    }
    a = p;
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

OpenAlBackend::~OpenAlBackend() = default;

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(Log& log) {
    auto impl = std::make_unique<Impl>(log);
    impl->device = alcOpenDevice(nullptr);
    if (impl->device) {
        impl->context = alcCreateContext(impl->device, nullptr);
        if (impl->context && impl->Start()) {
            ALCint frequency = 0;
            alcGetIntegerv(impl->device, ALC_FREQUENCY, 1, &frequency);
            impl->rate = frequency > 0 ? frequency : 44100;
            log.Info(fmt::format("audio: playing through \"{}\"",
                                 alcGetString(impl->device, ALC_DEVICE_SPECIFIER)));
            return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
        }
        log.Warning("audio: the default device opened but refused a context");
        impl.reset();
    }
    log.Info("audio: no sound device; rendering into a loopback device");
    return OpenLoopback(log, Options{});
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenLoopback(Log& log, Options options) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        log.Warning("audio: OpenAL has no loopback device");
        return nullptr;
    }
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto impl = std::make_unique<Impl>(log);
    impl->render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    impl->device = openLoopback ? openLoopback(nullptr) : nullptr;
    if (!impl->device || !impl->render) {
        log.Warning("audio: the OpenAL loopback device cannot be opened");
        return nullptr;
    }
    impl->loopback = true;
    impl->rate = options.sampleRate;
    impl->capture = options.capture;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 options.sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    impl->context = alcCreateContext(impl->device, attributes);
    if (!impl->context || !impl->Start()) {
        log.Warning("audio: the OpenAL loopback device refused its format");
        return nullptr;
    }
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

bool OpenAlBackend::IsLoopback() const {
    return _impl->loopback;
}

int OpenAlBackend::SampleRate() const {
    return _impl->rate;
}

std::vector<float> OpenAlBackend::TakeCaptured() {
    return std::exchange(_impl->captured, {});
}

std::string_view OpenAlBackend::Name() const {
    return _impl->loopback ? "openal-loopback" : "openal";
}

void OpenAlBackend::AdvanceTo(double now) {
    Impl& m = *_impl;
    if (!m.loopback) {
        return;
    }
    m.MakeCurrent();
    const int64_t target = std::llround(now * m.rate);
    if (!m.clockStarted) {
        m.clockStarted = true;
        m.renderedFrames = target;
        return;
    }
    // A stall longer than a second is skipped rather than rendered.
    if (target - m.renderedFrames > m.rate) {
        m.renderedFrames = target - m.rate;
    }
    if (target > m.renderedFrames) {
        m.Render(target - m.renderedFrames);
    }
}

VoiceId OpenAlBackend::CreateVoice() {
    Impl& m = *_impl;
    m.MakeCurrent();
    for (size_t i = 0; i < m.voices.size(); ++i) {
        if (!m.voices[i].used) {
            m.voices[i].used = true;
            return static_cast<VoiceId>(i + 1);
        }
    }
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        return 0;
    }
    alSourcef(source, AL_MAX_GAIN, 4.0f);
    Impl::Voice voice;
    voice.source = source;
    voice.used = true;
    m.voices.push_back(voice);
    return static_cast<VoiceId>(m.voices.size());
}

void OpenAlBackend::DestroyVoice(VoiceId id) {
    Impl::Voice* v = _impl->Find(id);
    if (!v) {
        return;
    }
    _impl->MakeCurrent();
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, 0);
    const ALuint source = v->source;
    *v = Impl::Voice{};
    v->source = source;
}

void OpenAlBackend::SetClip(VoiceId id, const AudioClip* clip) {
    Impl::Voice* v = _impl->Find(id);
    if (!v) {
        return;
    }
    _impl->MakeCurrent();
    alSourceStop(v->source);
    const ALuint buffer = clip && clip->IsReady() ? _impl->BufferFor(*clip) : 0;
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    v->length = buffer ? clip->Length() : 0.0;
    v->startTime = 0.0;
}

void OpenAlBackend::Configure(VoiceId id, const VoiceSettings& settings) {
    Impl::Voice* v = _impl->Find(id);
    if (!v) {
        return;
    }
    _impl->MakeCurrent();
    v->loop = settings.loop;
    _impl->Apply(*v, AlSourceParams::For(settings, _impl->listener));
}

void OpenAlBackend::SetListener(const ListenerState& listener) {
    Impl& m = *_impl;
    if (listener == m.listener) {
        return;
    }
    m.listener = listener;
    m.MakeCurrent();
    const glm::vec3 p = AlSourceParams::ToAl(listener.position);
    const glm::vec3 f = AlSourceParams::ToAl(listener.forward);
    const glm::vec3 u = AlSourceParams::ToAl(listener.up);
    const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

VoiceState OpenAlBackend::State(VoiceId id) const {
    const Impl::Voice* v = _impl->Find(id);
    if (!v) {
        return VoiceState::Stopped;
    }
    _impl->MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        return VoiceState::Playing;
    }
    return state == AL_PAUSED ? VoiceState::Paused : VoiceState::Stopped;
}

void OpenAlBackend::Play(VoiceId id) {
    Impl::Voice* v = _impl->Find(id);
    const VoiceState state = State(id);
    if (!v || v->length <= 0.0 || state == VoiceState::Playing) {
        return;
    }
    alSourcePlay(v->source);
    if (state == VoiceState::Stopped && v->startTime > 0.0) {
        alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(v->startTime));
    }
    v->startTime = 0.0;
}

void OpenAlBackend::Pause(VoiceId id) {
    if (State(id) == VoiceState::Playing) {
        alSourcePause(_impl->Find(id)->source);
    }
}

void OpenAlBackend::Stop(VoiceId id) {
    if (Impl::Voice* v = _impl->Find(id)) {
        _impl->MakeCurrent();
        alSourceStop(v->source);
        v->startTime = 0.0;
    }
}

double OpenAlBackend::Time(VoiceId id) const {
    const Impl::Voice* v = _impl->Find(id);
    if (!v) {
        return 0.0;
    }
    if (State(id) == VoiceState::Stopped) {
        return v->startTime;
    }
    ALfloat seconds = 0.0f;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlBackend::SetTime(VoiceId id, double seconds) {
    Impl::Voice* v = _impl->Find(id);
    if (!v || v->length <= 0.0) {
        return;
    }
    seconds = std::max(0.0, seconds);
    if (!v->loop && seconds >= v->length - kEndTolerance) {
        Stop(id);
        return;
    }
    if (v->loop) {
        seconds = std::fmod(seconds, v->length);
    }
    if (State(id) == VoiceState::Stopped) {
        v->startTime = seconds;
        return;
    }
    alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(seconds));
}

}  // namespace qm::engine
