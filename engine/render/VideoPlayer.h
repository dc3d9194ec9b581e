#pragma once
// Video playback stand-in: a clip has a length, a title and colours; "playing" it shows an
// animated title card over the screen for that long and reports start and end like a player.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace tt {

struct VideoClip {
    std::string name;
    double length = 1;
    std::string title;
    Color background{1, 0.7f, 0.1f, 1};
    Color foreground{1, 1, 1, 1};
};

template <> struct AssetTraits<VideoClip> {
    static const VideoClip* Find(const std::string& name);
    static std::string Name(const VideoClip* c) { return c->name; }
    static constexpr const char* kind = "video clip";
};

class VideoPlayer : public Component {
public:
    const VideoClip* clip = nullptr;
    bool playOnAwake = true;
    bool isLooping = false;
    bool fullScreen = true;      // the card covers the screen while playing
    Bindings started;            // the first frame is shown
    Bindings loopPointReached;   // the clip reached its end

    void Play();
    void Stop();
    void Pause();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPrepared() const { return clip != nullptr; }
    double time() const { return time_; }
    double length() const { return clip ? clip->length : 0; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(Reflector<VideoPlayer>& r);
    // Players showing a card this frame, for drawing.
    static const std::vector<VideoPlayer*>& Showing();

private:
    bool playing_ = false, paused_ = false, startedSent_ = false;
    double time_ = 0;
};

}  // namespace tt
