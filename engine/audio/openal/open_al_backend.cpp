/*
 * Plays voices through OpenAL, on the default sound device or on a loopback device that renders
 * when the engine clock advances. Clips held whole become one shared AL buffer, and the AL source
 * itself tracks their state. Streamed clips pass through a ring of small buffers that AdvanceTo
 * must keep refilling, with state and position tracked here instead. Configure computes source
 * properties from the last listener given, so SetListener belongs before it, and voices need
 * configuring again after the listener moves.
 */
#include "engine/audio/openal/open_al_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/openal/al_source_params.h"
#include "engine/audio/pcm_stream.h"
#include "engine/platform/log.h"

namespace qm::engine {

namespace {

// A seek this close to the end of a non-looping clip, in seconds, counts as reaching it.
constexpr double kEndTolerance = 1e-6;
// A streamed clip is queued in this many blocks of an eighth of a second: about 1.5 s ahead of what
// is heard, so a long frame (a scene loading) does not starve it.
constexpr size_t kRing = 12;
constexpr int kBlocksPerSecond = 8;
// While a stream plays, the loopback device renders in steps this short, refilling between them.
constexpr int64_t kStreamRenderStep = 1024;
// The game sends nothing to auxiliary effects; without their sends each of the context's mixing
// voices is smaller (0.8 MB of the loopback context's 8.7 MB).
constexpr ALCint kNoAuxiliarySends[] = {ALC_MAX_AUXILIARY_SENDS, 0};

}  // namespace

// Holds the AL objects and the work shared by the public methods. AL calls act on the current
// context, so MakeCurrent has to come before them.
struct OpenAlBackend::Impl {
    Log& log;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int rate = 44100;
    // An extension entry point, set for the loopback device and null on a real one.
    LPALCRENDERSAMPLESSOFT render = nullptr;
    bool capture = false;
    std::vector<float> captured;
    std::vector<float> scratch;
    bool clockStarted = false;
    // How far the loopback output has got, in frames of the engine clock; AdvanceTo renders the
    // gap between this and the new time.
    int64_t renderedFrames = 0;
    bool sourceDistanceModel = false;
    bool stereoAngles = false;
    bool spatialize = false;
    bool sourceRadius = false;

    // A voice playing a streamed clip: its blocks are queued on the source as they are read, and
    // its state is kept here (the source also stops when it runs dry, which is not the clip's end).
    struct Stream {
        std::unique_ptr<PcmStream> reader;
        ALenum format = AL_FORMAT_MONO16;
        int channels = 1;
        int rate = 44100;
        // The length as opened. It is not lowered if the reader later turns out shorter, which is
        // how Fill tells a reader that gave out from one that finished.
        size_t frames = 0;
        size_t blockFrames = 0;
        // The blocks queued, oldest first, as a ring: buffer and the clip frame it starts at.
        std::array<ALuint, kRing> queuedBuffer{};
        std::array<size_t, kRing> queuedStart{};
        size_t head = 0;
        size_t queued = 0;
        // Buffers not on the source. The spare and queued counts add up to kRing, since each
        // buffer taken from one side goes to the other.
        std::array<ALuint, kRing> spare{};
        size_t spareCount = 0;
        // A non-looping clip's last frame is queued.
        bool ended = false;
        VoiceState state = VoiceState::Stopped;
    };

    struct Voice {
        ALuint source = 0;
        bool used = false;
        // Zero means nothing playable is attached, and Play and SetTime then do nothing.
        double length = 0.0;
        bool loop = false;
        // Where a stopped voice will start, in seconds. It also holds the place of a paused stream
        // whose queue was cleared.
        double startTime = 0.0;
        // What the source was last given, so that Apply can send just the changes. It must match
        // the source whenever a property is set elsewhere.
        AlSourceParams applied;
        // The ring's buffers, made when the voice first streams and freed when it is given a clip
        // held whole or given back.
        std::array<ALuint, kRing> ring{};
        std::unique_ptr<Stream> stream;
    };
    // A voice's id is its index plus one. Slots are not removed, and a freed one keeps its AL
    // source for reuse. CreateVoice may grow the vector, so pointers from Find do not outlast it.
    std::vector<Voice> voices;
    // Buffers of whole clips by clip id, shared between voices and kept until this object is
    // destroyed. A value of 0 records a refused upload.
    std::unordered_map<uint64_t, ALuint> buffers;
    // One block of samples on its way to a buffer.
    std::vector<int16_t> staging;
    ListenerState listener;

    explicit Impl(Log& l) : log(l) {}

    // Order matters: AL will not delete a buffer still attached to a source, so sources are
    // emptied and deleted first. The context then goes before its device. This also cleans up
    // after a partly failed open, where the context or device may be null.
    ~Impl() {
        if (context) {
            MakeCurrent();
            for (Voice& v : voices) {
                alSourceStop(v.source);
                alSourcei(v.source, AL_BUFFER, 0);
                alDeleteSources(1, &v.source);
                if (v.ring[0] != 0) {
                    alDeleteBuffers(static_cast<ALsizei>(kRing), v.ring.data());
                }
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

    // Runs once on a new context. The optional features are probed first because using an absent
    // one would raise an AL error, and an error raised here makes the open fail.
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
        // Sources receive velocities already relative to the listener, so a listener velocity as
        // well would count its motion twice.
        alListenerfv(AL_VELOCITY, zero);
        return alGetError() == AL_NO_ERROR;
    }

    ALuint BufferFor(const AudioClip& clip) {
        if (auto it = buffers.find(clip.Id()); it != buffers.end()) {
            return it->second;
        }
        const PcmData& pcm = clip.Pcm();
        ALuint buffer = 0;
        // Clears an earlier error, which would otherwise be taken for a failure of this upload.
        alGetError();
        alGenBuffers(1, &buffer);
        alBufferData(buffer, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.samples.data(),
                     static_cast<ALsizei>(pcm.samples.size() * sizeof(int16_t)), pcm.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            log.Warning(fmt::format("audio: the device refused the samples of clip {}", clip.AssetPath()));
            alDeleteBuffers(1, &buffer);
            buffer = 0;
        }
        // The device keeps its own copy.
        clip.ReleaseSamples();
        // A failed upload is stored too, so the clip is not tried again. SetClip then gives the
        // voice a length of 0 and it stays silent.
        buffers.emplace(clip.Id(), buffer);
        return buffer;
    }

    // Rendering is what moves sources forward on a loopback device, so streams are refilled
    // between steps rather than once per call. The last refill lets a stream that ended in the
    // final step be marked stopped.
    void Render(int64_t frames) {
        const bool streaming = AnyStreamPlaying();
        while (frames > 0) {
            if (streaming) {
                UpdateStreams();
            }
            const int64_t n = std::min<int64_t>(frames, streaming ? kStreamRenderStep : 4096);
            // Two floats per frame, matching the stereo float format the loopback context was
            // created with.
            scratch.resize(static_cast<size_t>(n) * 2);
            render(device, scratch.data(), static_cast<ALCsizei>(n));
            if (capture) {
                captured.insert(captured.end(), scratch.begin(), scratch.end());
            }
            frames -= n;
            renderedFrames += n;
        }
        if (streaming) {
            UpdateStreams();
        }
        // Captured sound is limited to the latest ten seconds: at 44100 Hz that is 44100 * 2 * 10
        // = 882000 floats, and older ones are dropped from the front.
        const size_t keep = static_cast<size_t>(rate) * 2 * 10;
        if (captured.size() > keep) {
            captured.erase(captured.begin(), captured.end() - static_cast<std::ptrdiff_t>(keep));
        }
    }

    void Apply(Voice& v, const AlSourceParams& p);

    bool AnyStreamPlaying() const {
        return std::any_of(voices.begin(), voices.end(), [](const Voice& v) {
            return v.used && v.stream && v.stream->state == VoiceState::Playing;
        });
    }
    void StartStream(Voice& v, const AudioClip& clip);
    // A voice given a clip held whole, or given back, frees its ring's samples.
    void ReleaseRing(Voice& v) {
        if (v.ring[0] != 0) {
            alDeleteBuffers(static_cast<ALsizei>(kRing), v.ring.data());
            v.ring = {};
        }
    }
    void ClearQueue(Voice& v);
    void Unqueue(Voice& v);
    void Fill(Voice& v);
    void Restart(Voice& v, double seconds);
    void UpdateStreams();
    double StreamTime(const Voice& v) const;
};

// Prepares a reader and an all-spare ring but queues nothing; Restart does that on Play. On
// failure the voice has no stream, which SetClip turns into a length of 0. The caller must have
// detached the source's buffers already, since the ring may be reused from an earlier clip.
void OpenAlBackend::Impl::StartStream(Voice& v, const AudioClip& clip) {
    if (v.ring[0] == 0) {
        alGetError();
        alGenBuffers(static_cast<ALsizei>(kRing), v.ring.data());
        if (alGetError() != AL_NO_ERROR) {
            // Zeroing the names keeps ReleaseRing and the destructor from deleting buffers that
            // were not made.
            v.ring = {};
            log.Warning(fmt::format("audio: the device has no buffers to stream clip {}", clip.AssetPath()));
            return;
        }
    }
    auto stream = std::make_unique<Stream>();
    stream->reader = clip.OpenStream();
    if (!stream->reader) {
        return;
    }
    stream->channels = clip.Channels();
    stream->format = stream->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    stream->rate = clip.SampleRate();
    stream->frames = stream->reader->FrameCount();
    // At 44100 Hz a block is 44100 / 8 = 5512 frames, and twelve of them hold about 1.5 seconds.
    stream->blockFrames = static_cast<size_t>(std::max(1, stream->rate / kBlocksPerSecond));
    stream->spare = v.ring;
    stream->spareCount = kRing;
    const size_t samples = stream->blockFrames * static_cast<size_t>(stream->channels);
    // Shared by all streams and never shrunk, so it fits the largest block among them and Fill can
    // write a whole block without checking.
    if (staging.size() < samples) {
        staging.resize(samples);
    }
    v.stream = std::move(stream);
}

// Returns the queued buffers to the spare list without playing them. The source has to be stopped
// first, because AL refuses to detach the queue of a playing or paused one. The ended mark is
// cleared so that Fill will read again.
void OpenAlBackend::Impl::ClearQueue(Voice& v) {
    Stream& s = *v.stream;
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    for (; s.queued > 0; --s.queued) {
        s.spare[s.spareCount++] = s.queuedBuffer[s.head];
        s.head = (s.head + 1) % kRing;
    }
    s.ended = false;
}

void OpenAlBackend::Impl::Unqueue(Voice& v) {
    Stream& s = *v.stream;
    ALint processed = 0;
    // Played buffers form the front of the queue, so taking them off one by one matches the ring's
    // order from its head.
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && s.queued > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(v.source, 1, &buffer);
        s.spare[s.spareCount++] = s.queuedBuffer[s.head];
        s.head = (s.head + 1) % kRing;
        --s.queued;
    }
}

// Reads blocks into every spare buffer and queues them; a looping clip goes on from its start
// within a block, so a clip shorter than a block still fills it.
void OpenAlBackend::Impl::Fill(Voice& v) {
    Stream& s = *v.stream;
    const size_t channels = static_cast<size_t>(s.channels);
    while (s.spareCount > 0 && !s.ended && s.frames > 0) {
        // Starting over from the end keeps the recorded start frame below the clip's length.
        if (s.reader->Position() >= s.frames) {
            s.reader->Seek(0);
        }
        const size_t start = s.reader->Position();
        size_t n = 0;
        while (n < s.blockFrames) {
            n += s.reader->Read(staging.data() + n * channels, s.blockFrames - n);
            if (s.reader->Position() >= s.frames) {
                if (!v.loop) {
                    // The last block may be short: just the frames read so far are uploaded,
                    // without padding.
                    s.ended = true;
                    break;
                }
                s.reader->Seek(0);
            } else if (n < s.blockFrames) {
                // The reader gave out before its end (a damaged file): that is the end.
                s.ended = true;
                break;
            }
        }
        if (n == 0) {
            break;
        }
        // The buffer is taken after the read succeeded, so an empty read leaves it spare.
        const ALuint buffer = s.spare[--s.spareCount];
        alBufferData(buffer, s.format, staging.data(), static_cast<ALsizei>(n * channels * sizeof(int16_t)),
                     s.rate);
        alSourceQueueBuffers(v.source, 1, &buffer);
        // The slot after the newest block, wrapping round: with head 10 and 4 queued it is 14 % 12
        // = 2.
        const size_t at = (s.head + s.queued) % kRing;
        s.queuedBuffer[at] = buffer;
        s.queuedStart[at] = start;
        ++s.queued;
    }
}

// Queues the clip from `seconds` and plays it.
void OpenAlBackend::Impl::Restart(Voice& v, double seconds) {
    // Callers must set the voice's loop choice beforehand, because Fill reads past the clip's end
    // or stops there according to it.
    Stream& s = *v.stream;
    ClearQueue(v);
    s.reader->Seek(static_cast<size_t>(std::llround(seconds * s.rate)));
    Fill(v);
    alSourcePlay(v.source);
    s.state = VoiceState::Playing;
    // From here the time comes from the queue, so the stored start no longer applies.
    v.startTime = 0.0;
}

// Refills every playing stream; one whose source ran dry before its end plays on, one that played
// its last block stops.
void OpenAlBackend::Impl::UpdateStreams() {
    for (Voice& v : voices) {
        if (!v.used || !v.stream || v.stream->state != VoiceState::Playing) {
            continue;
        }
        // Played buffers have to come off first, since Fill can only use spare ones.
        Unqueue(v);
        Fill(v);
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) {
            continue;
        }
        // Blocks in the queue mean the source ran out before the refill, not that the clip ended,
        // so it is started again. An empty queue after Fill means nothing is left to read.
        if (v.stream->queued > 0) {
            alSourcePlay(v.source);
        } else {
            ClearQueue(v);
            v.stream->state = VoiceState::Stopped;
            v.startTime = 0.0;
        }
    }
}

double OpenAlBackend::Impl::StreamTime(const Voice& v) const {
    const Stream& s = *v.stream;
    if (s.state == VoiceState::Stopped || s.queued == 0 || s.frames == 0) {
        return v.startTime;
    }
    ALint offset = 0;
    alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
    // The sample offset counts from the front of the queue, so it is added to the first block's
    // clip frame. In a looping clip of 88200 frames, a block starting at 84000 with offset 5000
    // gives 89000 % 88200 = 800.
    size_t frame = s.queuedStart[s.head] + static_cast<size_t>(std::max(0, offset));
    frame = v.loop ? frame % s.frames : std::min(frame, s.frames);
    return static_cast<double>(frame) / s.rate;
}

// Sends the properties that differ from the last ones applied. A fresh voice holds NaN positions
// and angles, which compare unequal to everything, so those go out the first time. Properties of
// absent extensions are skipped because setting them would raise an AL error.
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

// Defined here, where Impl is complete, as the unique_ptr needs to delete it.
OpenAlBackend::~OpenAlBackend() = default;

// Tries the default device and falls back to loopback, so the result is null only if that fails
// too.
std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(Log& log) {
    auto impl = std::make_unique<Impl>(log);
    impl->device = alcOpenDevice(nullptr);
    if (impl->device) {
        // The list is key and value pairs ended by a zero.
        const ALCint attributes[] = {kNoAuxiliarySends[0], kNoAuxiliarySends[1], 0};
        impl->context = alcCreateContext(impl->device, attributes);
        if (impl->context && impl->Start()) {
            ALCint frequency = 0;
            alcGetIntegerv(impl->device, ALC_FREQUENCY, 1, &frequency);
            impl->rate = frequency > 0 ? frequency : 44100;
            log.Info(fmt::format("audio: playing through \"{}\"",
                                 alcGetString(impl->device, ALC_DEVICE_SPECIFIER)));
            return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
        }
        log.Warning("audio: the default device opened but refused a context");
        // Closes the refused device before the loopback one is opened.
        impl.reset();
    }
    log.Info("audio: no sound device; rendering into a loopback device");
    return OpenLoopback(log, Options{});
}

// Returns null when the extension, the device or the format is unavailable; the Impl destructor
// then releases whatever was opened.
std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenLoopback(Log& log, Options options) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        log.Warning("audio: OpenAL has no loopback device");
        return nullptr;
    }
    // Extension functions are looked up at run time, and either pointer may come back null, which
    // is checked below.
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
    // Channels, sample type and rate must be fixed up front, as there is no hardware to take them
    // from. HRTF and the output limiter are off, so neither alters the rendered mix.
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
                                 kNoAuxiliarySends[0],
                                 kNoAuxiliarySends[1],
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

// Hands over the interleaved stereo samples and leaves the capture buffer empty for the next
// stretch.
std::vector<float> OpenAlBackend::TakeCaptured() {
    return std::exchange(_impl->captured, {});
}

std::string_view OpenAlBackend::Name() const {
    return _impl->loopback ? "openal-loopback" : "openal";
}

void OpenAlBackend::AdvanceTo(double now) {
    Impl& m = *_impl;
    // A real device plays by its own clock, so the given time is ignored and playing streams just
    // get refilled.
    if (!m.loopback) {
        if (m.AnyStreamPlaying()) {
            m.MakeCurrent();
            m.UpdateStreams();
        }
        return;
    }
    m.MakeCurrent();
    // Computed from the absolute time, so rounding does not build up over frames: at 44100 Hz,
    // 1/60 s is frame 735 and 2/60 s is frame 1470.
    const int64_t target = std::llround(now * m.rate);
    if (!m.clockStarted) {
        m.clockStarted = true;
        // The first call sets the starting point and renders nothing, however large the clock
        // already is.
        m.renderedFrames = target;
        return;
    }
    // A stall longer than a second is skipped rather than rendered.
    if (target - m.renderedFrames > m.rate) {
        // After a five second gap at 44100 Hz, the last 44100 frames are rendered and 176400 are
        // skipped. Voices do not move during the skipped part, so they fall behind the clock by
        // that much.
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
            // DestroyVoice already reset the slot and left its source in place, so marking it used
            // is enough.
            m.voices[i].used = true;
            return static_cast<VoiceId>(i + 1);
        }
    }
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        // Zero is not a valid id, so later calls with it find no voice and do nothing.
        return 0;
    }
    // The default maximum gain of 1 would cut off louder settings; this allows gains up to 4.
    alSourcef(source, AL_MAX_GAIN, 4.0f);
    Impl::Voice voice;
    voice.source = source;
    voice.used = true;
    m.voices.push_back(std::move(voice));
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
    _impl->ReleaseRing(*v);
    // The source survives the reset. The applied settings return to their impossible starting
    // values, so the slot's next user has its properties sent afresh.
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
    // Detaching also empties a stream's queue, which must happen before its ring is reused or
    // deleted below.
    alSourcei(v->source, AL_BUFFER, 0);
    v->stream.reset();
    v->startTime = 0.0;
    v->length = 0.0;
    // A clip that is not ready leaves the voice silent with length 0; SetClip has to be called
    // again once it is.
    if (!clip || !clip->IsReady()) {
        return;
    }
    if (!clip->IsStreamed()) {
        _impl->ReleaseRing(*v);
    } else {
        _impl->StartStream(*v, *clip);
        v->length = v->stream ? clip->Length() : 0.0;
        // The clip's own end is kept by the stream: a looping source would loop its queue.
        alSourcei(v->source, AL_LOOPING, AL_FALSE);
        // Keeps the record in step with the line above, which set the source directly rather than
        // through Apply.
        v->applied.looping = false;
        return;
    }
    const ALuint buffer = _impl->BufferFor(*clip);
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    v->length = buffer ? clip->Length() : 0.0;
}

void OpenAlBackend::Configure(VoiceId id, const VoiceSettings& settings) {
    Impl::Voice* v = _impl->Find(id);
    if (!v) {
        return;
    }
    _impl->MakeCurrent();
    AlSourceParams params = AlSourceParams::For(settings, _impl->listener);
    if (v->stream) {
        params.looping = false;
        // What is queued past the clip's end was read for the other choice: queue again from here.
        if (settings.loop != v->loop && v->stream->queued > 0) {
            // The time is read before the loop choice changes, because StreamTime wraps or clamps
            // by the old one. The new choice must then be in place before Restart fills the queue
            // by it.
            const double at = _impl->StreamTime(*v);
            v->loop = settings.loop;
            if (v->stream->state == VoiceState::Playing) {
                _impl->Restart(*v, at);
            } else {
                _impl->ClearQueue(*v);
                // With its queue empty, a paused stream reports this time and restarts from it on
                // the next Play.
                v->startTime = at;
            }
        }
    }
    v->loop = settings.loop;
    _impl->Apply(*v, params);
}

void OpenAlBackend::SetListener(const ListenerState& listener) {
    Impl& m = *_impl;
    // Skipping is right even on the first call: the default listener, converted to AL axes, equals
    // OpenAL's own default position and orientation.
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
    // A stream's source also stops when starved, so its AL state could be mistaken for the clip's
    // end.
    if (v->stream) {
        return v->stream->state;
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
    if (v->stream) {
        // An intact queue resumes exactly where it paused. Once a seek or a loop change has
        // cleared it, the stream is queued again from the stored start time.
        if (state == VoiceState::Paused && v->stream->queued > 0) {
            alSourcePlay(v->source);
            v->stream->state = VoiceState::Playing;
        } else {
            _impl->Restart(*v, v->startTime);
        }
        return;
    }
    alSourcePlay(v->source);
    // A paused source already holds its own offset, so the stored start applies to a stopped one.
    if (state == VoiceState::Stopped && v->startTime > 0.0) {
        alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(v->startTime));
    }
    v->startTime = 0.0;
}

void OpenAlBackend::Pause(VoiceId id) {
    if (State(id) == VoiceState::Playing) {
        Impl::Voice* v = _impl->Find(id);
        alSourcePause(v->source);
        if (v->stream) {
            // Keeps UpdateStreams from treating the paused source as one that ran dry and starting
            // it again.
            v->stream->state = VoiceState::Paused;
        }
    }
}

void OpenAlBackend::Stop(VoiceId id) {
    if (Impl::Voice* v = _impl->Find(id)) {
        _impl->MakeCurrent();
        alSourceStop(v->source);
        v->startTime = 0.0;
        if (v->stream) {
            _impl->ClearQueue(*v);
            v->stream->state = VoiceState::Stopped;
        }
    }
}

double OpenAlBackend::Time(VoiceId id) const {
    const Impl::Voice* v = _impl->Find(id);
    if (!v) {
        return 0.0;
    }
    if (v->stream) {
        _impl->MakeCurrent();
        return _impl->StreamTime(*v);
    }
    if (State(id) == VoiceState::Stopped) {
        // A stopped source has no useful offset; this is 0, or the place set by SetTime for the
        // next Play.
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
        // On a looping 2 s clip, a seek to 5 s lands at 1 s.
        seconds = std::fmod(seconds, v->length);
    }
    const VoiceState state = State(id);
    if (state == VoiceState::Stopped) {
        v->startTime = seconds;
        return;
    }
    if (v->stream) {
        _impl->MakeCurrent();
        if (state == VoiceState::Playing) {
            // What is queued belongs to the old place, so a playing stream is emptied and filled
            // again from the new one.
            _impl->Restart(*v, seconds);
        } else {
            // Paused: queued again when it plays on.
            _impl->ClearQueue(*v);
            v->startTime = seconds;
        }
        return;
    }
    alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(seconds));
}

}  // namespace qm::engine
