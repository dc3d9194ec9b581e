#pragma once
// 16-bit stereo PCM WAV output of the mix, for listening and for measuring with sox.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tt {

// Streams interleaved stereo float frames into a WAV file as they come (clipped to 16 bits);
// Close writes the final sizes into the header.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const std::string& path, int rate, std::string& error);
    bool IsOpen() const { return f_ != nullptr; }
    void Append(const float* interleaved, int64_t frames);
    bool Close(std::string* error = nullptr);
    int64_t Frames() const { return frames_; }

private:
    std::FILE* f_ = nullptr;
    std::string path_;
    int64_t frames_ = 0;
    bool failed_ = false;
    std::vector<int16_t> pcm_;
};

// The whole of `frames` in one go.
bool WriteWavFile(const std::string& path, const float* interleaved, int64_t frames, int rate,
                  std::string* error = nullptr);

}  // namespace tt
