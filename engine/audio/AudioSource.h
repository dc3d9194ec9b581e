#pragma once
// A sound-playing component: a clip with volume, loop and mute, played from the start, or
// one-shots over what plays. A disabled (or inactive) source stays silent.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

// What a source plays, as far as the sound settings care: effects (taps, clicks, voices,
// cheers) or music. Sources are effects unless their scene data says "kind": "Music".
enum class AudioKind { Effect = 0, Music = 1 };

// Clip fields name clips of the "clips" bank (or resource paths such as "Sounds/SFX Voices/7").
template <> struct AssetTraits<AudioClip> {
    static const AudioClip* Find(const std::string& nameOrPath);
    static std::string Name(const AudioClip* c);
    static constexpr const char* kind = "sound clip";
};

class AudioSource : public Component {
public:
    const AudioClip* clip = nullptr;
    float volume = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    float pitch = 1;  // kept for scene data; sounds play at their own pitch
    AudioKind kind = AudioKind::Effect;

    // Switches every source of a kind in the running world off (disabled) or back on, and keeps
    // the kind off for sources that wake later, until it is switched on again or the world ends.
    // Switching on enables only the sources the switch itself disabled.
    static void SetKindEnabled(AudioKind kind, bool on);
    static bool KindEnabled(AudioKind kind);

    void Play();
    void PlayOneShot(const AudioClip* c, float volumeScale = 1);
    void Stop();          // the clip and every one-shot
    void Pause();
    void UnPause();
    bool isPlaying() const;     // the clip started by Play (not paused, not ended)
    bool anyPlaying() const;    // the clip or a one-shot
    float time() const;          // seconds into the clip
    void setTime(float seconds); // seek
    float length() const;        // the clip's length in seconds; 0 without a clip
    // Moves the clip's volume to `target` over `seconds` (the volume field takes the target).
    void FadeTo(float target, float seconds);
    // Fades the clip out over `seconds`, then stops it; the volume field stays for the next Play.
    void FadeOut(float seconds);
    void setVolume(float v);
    void setMute(bool m);
    void setLoop(bool l);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Reflect(Reflector<AudioSource>& r);

private:
    void PlayOp() { Play(); }
    void PlayOneShotOp(const std::string& clipName);
    void apply(int voice, float vol) const;
    void applyKindSwitch(bool on);
    int voice_ = 0;
    std::vector<std::pair<int, float>> oneShots_;  // voice, volume scale
    float appliedVolume_ = -1;
    bool appliedMute_ = false;
    bool switchedOff_ = false;  // disabled by SetKindEnabled
};

}  // namespace tt
