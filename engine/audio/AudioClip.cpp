/*
 * Turns a recipe, ready-made samples, a WAV file or a MIDI file into a clip, and keeps the clip's
 * samples as 16-bit PCM. The From functions fill in name and length, while Data() renders the
 * recipe or reads the file when samples are first wanted. Data(), TryData(), Release(), Rendered()
 * and Bytes() share one process-wide lock around data_ and made_. Release() puts a remakeable clip
 * back to its unmade state, so the next Data() makes the samples again at the AudioRate() of that
 * moment.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>

namespace tt {
namespace {

// One lock for every clip's samples: rendering is serialised by the synth anyway, and a clip
// rendered on a loading thread is seen whole by the main thread.
std::mutex& DataMutex() {
    static std::mutex m;
    return m;
}

// Decodes the whole file and converts it to interleaved stereo float at AudioRate(). On failure
// samples stays as it was and error holds the path and SDL's reason.
bool ReadWav(const std::string& path, std::vector<float>& samples, std::string& error) {
    SDL_AudioSpec spec;
    Uint8* raw = nullptr;
    Uint32 rawLen = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &raw, &rawLen)) {
        error = path + ": " + SDL_GetError();
        return false;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, AudioRate()) < 0) {
        error = path + ": cannot convert: " + SDL_GetError();
        SDL_FreeWAV(raw);
        return false;
    }
    // SDL converts in place, so the buffer must have room for the largest stage, not just the
    // input. One 16-bit mono sample of 2 bytes becomes a stereo float frame of 8.
    std::vector<Uint8> buf(static_cast<size_t>(rawLen) * std::max(1, cvt.len_mult));
    std::memcpy(buf.data(), raw, rawLen);
    SDL_FreeWAV(raw);
    cvt.buf = buf.data();
    cvt.len = static_cast<int>(rawLen);
    int bytes = static_cast<int>(rawLen);
    if (cvt.needed) {
        if (SDL_ConvertAudio(&cvt) < 0) {
            error = path + ": cannot convert: " + SDL_GetError();
            return false;
        }
        bytes = cvt.len_cvt;
    }
    size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(float));
    samples.resize(frames * 2);
    std::memcpy(samples.data(), buf.data(), frames * 2 * sizeof(float));
    return true;
}

// The length in seconds of a plain WAV file from its header alone: integer PCM of 8 to 32 bits
// or 32-bit float, 1 to 8 channels (also in the extensible form), the data chunk clipped to what
// the file holds. False for anything else (compressed formats, a damaged header): those are
// read whole to find out.
bool WavHeaderLength(const std::string& path, double& seconds) {
    std::ifstream in(path, std::ios::binary);
    // The top byte is widened to unsigned before its shift; as an int, a value of 0x80 or more
    // would overflow into the sign bit.
    auto u32 = [](const unsigned char* b) { return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24; };
    auto u16 = [](const unsigned char* b) { return static_cast<uint32_t>(b[0] | b[1] << 8); };
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;
    uint32_t rate = 0, blockAlign = 0;
    for (;;) {
        unsigned char chunk[8];
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) return false;
        const uint32_t size = u32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char f[40] = {};
            // At least 16 bytes are needed for the fields read below; what lies beyond the 40 byte
            // buffer is skipped further down.
            if (size < 16 || !in.read(reinterpret_cast<char*>(f), std::min<uint32_t>(size, sizeof f))) return false;
            uint32_t tag = u16(f);
            if (tag == 0xFFFE && size >= 26) tag = u16(f + 24);  // extensible: the sub-format's tag
            const uint32_t channels = u16(f + 2), bits = u16(f + 14);
            rate = u32(f + 4);
            blockAlign = u16(f + 12);
            const bool pcm = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool pcmFloat = tag == 3 && bits == 32;
            if ((!pcm && !pcmFloat) || channels < 1 || channels > 8 || rate == 0 || blockAlign != channels * bits / 8)
                return false;
            if (size > sizeof f) in.seekg(size - sizeof f, std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!blockAlign) return false;  // data before its format
            const std::streamoff start = in.tellg();
            in.seekg(0, std::ios::end);
            const std::streamoff held = in.tellg() - start;
            // With a stated size of 1000, 802 bytes left in the file and a blockAlign of 4, this
            // gives 802, and the whole-number division below counts 200 frames, dropping the
            // partial one.
            const uint64_t bytes = std::min<uint64_t>(size, static_cast<uint64_t>(std::max<std::streamoff>(held, 0)));
            seconds = static_cast<double>(bytes / blockAlign) / rate;
            return true;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);  // chunks are padded to an even size
        }
        if (!in) return false;
    }
}

}  // namespace

std::vector<float> Pcm::ToFloat() const {
    std::vector<float> out(static_cast<size_t>(Frames()) * 2);
    for (int64_t f = 0; f < Frames(); ++f) {
        out[static_cast<size_t>(f) * 2] = At(f, 0);
        out[static_cast<size_t>(f) * 2 + 1] = At(f, 1);
    }
    return out;
}

// Channels are compared after rounding to 16 bits, so a difference too small to survive storage
// still gives mono. Clamping first keeps the cast in range: 0.5 becomes 16384 and anything below
// -1 becomes -32767, matching the 1/32767 scale in At(). Empty input gives mono with no samples.
Pcm Pcm::FromFloat(const std::vector<float>& in) {
    auto q = [](float x) { return static_cast<int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f)); };
    Pcm p;
    bool mono = true;
    for (size_t i = 0; i + 1 < in.size() && mono; i += 2) mono = q(in[i]) == q(in[i + 1]);
    p.channels = mono ? 1 : 2;
    // The stereo size is rounded down to whole frames: 5 floats keep 4.
    p.samples.resize(mono ? in.size() / 2 : in.size() / 2 * 2);
    if (mono)
        for (size_t f = 0; f < p.samples.size(); ++f) p.samples[f] = q(in[f * 2]);
    else
        for (size_t i = 0; i < p.samples.size(); ++i) p.samples[i] = q(in[i]);
    return p;
}

int64_t AudioClip::Frames() const { return std::llround(length * AudioRate()); }

std::vector<SoundFontPreset> AudioClip::Presets() const {
    if (song) return song->Presets();
    std::vector<SoundFontPreset> out;
    if (recipe)
        for (auto& p : recipe->parts)
            if (p.kind == SynthPart::Kind::Instrument) out.push_back(SoundFontPreset::Of(p.program, p.drums));
    return out;
}

// The lock is held through the render or read, so a second caller waits and then finds the samples
// made.
AudioClip::Samples AudioClip::Data() const {
    std::lock_guard lock(DataMutex());
    if (data_ || song || !Synth::RenderingEnabled()) return data_;
    // Set before the attempt, so TryData() can report a failed read as finished with null. Data()
    // itself tests data_, so it tries such a file again on each call.
    made_ = true;
    if (recipe) {
        data_ = std::make_shared<const Pcm>(Pcm::FromFloat(Synth::Shared().Render(*recipe)));
    } else if (!file.empty()) {
        std::vector<float> s;
        std::string err;
        if (ReadWav(file, s, err)) data_ = std::make_shared<const Pcm>(Pcm::FromFloat(s));
    }
    return data_;
}

bool AudioClip::Rendered() const {
    std::lock_guard lock(DataMutex());
    return data_ != nullptr;
}

// The lock is common to all clips, so this also returns false while another clip is rendering,
// even if this one is ready. A song gets false too, since Data() returns before setting made_.
bool AudioClip::TryData(Samples& out) const {
    std::unique_lock lock(DataMutex(), std::try_to_lock);
    if (!lock.owns_lock() || (!data_ && !made_)) return false;
    out = data_;
    return true;
}

// Clips built by FromSamples() alone have neither recipe nor file and are refused. Only the clip's
// own reference is dropped; other holders of the shared samples keep them.
bool AudioClip::Release() const {
    std::lock_guard lock(DataMutex());
    if (!data_ || (!recipe && file.empty())) return false;
    data_.reset();
    made_ = false;
    return true;
}

size_t AudioClip::Bytes() const {
    std::lock_guard lock(DataMutex());
    return data_ ? data_->Bytes() : 0;
}

AudioClip AudioClip::FromRecipe(std::string name, SynthRecipe recipe) {
    AudioClip c;
    c.name = std::move(name);
    // Must be read before the recipe is moved from on the next line.
    c.length = recipe.length;
    c.recipe = std::make_shared<const SynthRecipe>(std::move(recipe));
    return c;
}

AudioClip AudioClip::FromSamples(std::string name, const std::vector<float>& interleaved) {
    AudioClip c;
    c.name = std::move(name);
    c.length = static_cast<double>(interleaved.size() / 2) / AudioRate();
    c.data_ = std::make_shared<const Pcm>(Pcm::FromFloat(interleaved));
    return c;
}

bool AudioClip::FromWav(std::string name, const std::string& path, AudioClip& out, std::string& error) {
    double seconds = 0;
    if (WavHeaderLength(path, seconds)) {  // the samples are read when the clip is prepared
        out = {};
        out.name = std::move(name);
        out.length = seconds;
    } else {
        std::vector<float> samples;
        if (!ReadWav(path, samples, error)) return false;
        out = FromSamples(std::move(name), samples);
    }
    // Set for both branches, as FromSamples() leaves it empty; without it Release() would refuse
    // the clip.
    out.file = path;
    return true;
}

bool AudioClip::FromMidi(std::string name, const std::string& path, AudioClip& out, std::string& error) {
    auto song = std::make_shared<MidiSong>();
    if (!MidiSong::Load(path, *song, error)) return false;
    out = {};
    out.name = std::move(name);
    out.file = path;
    // A song ending at 10 seconds gets a length of 11, while LoopEnd() still gives 10.
    out.length = song->end + kSongTail;
    out.song = std::move(song);
    return true;
}

}  // namespace tt
