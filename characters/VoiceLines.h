#pragma once
// The "voices" asset bank: spoken lines rendered from text at build time (cmake/voices.cmake).
//
//   {"voices": {"vo_hello": {"text": "Hello!", "pitch": 80, "speed": 150, "voice": "en-us+f4"}}}
//
// Each line becomes a clip of the clip registry under its name, read from NAME.wav in the voice
// folder. A line whose file is missing (no espeak-ng when the build ran) plays as silence of the
// length the text would take, with one warning for the whole bank.
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace tt {

class VoiceLines {
public:
    // Where the rendered lines are: $TT_VOICE_DIR, the build's voice folder, or voices/ beside
    // the executable.
    static std::string Folder();
    // Overrides the folder ("" goes back to the search above); for tests.
    static void SetFolder(const std::string& dir);
    // Seconds a line of this text takes when it could not be rendered.
    static double EstimatedLength(const std::string& text);
    static void LoadSection(const Value& section, const std::string& file, std::vector<std::string>& errors);
};

}  // namespace tt
