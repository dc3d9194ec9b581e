/*
 * Streams stereo float frames to disk as 16-bit PCM whose total size is unknown until the end.
 * Open writes a 44-byte header for zero frames, Append converts and counts frames, and Close seeks
 * back to fill in the sizes. A write error after the file opens is kept in failed_ and reported by
 * Close.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>

namespace tt {
namespace {

// Stores the low byte first whatever the host order: 436 (0x1B4) becomes B4 01 00 00.
void Put32(uint8_t* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* b, uint16_t v) {
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
}

void Header(uint8_t (&h)[44], int rate, int64_t frames) {
    // A frame is two 2-byte samples, so 100 frames give 400 data bytes and a RIFF size of 436. The
    // cap keeps 36 + dataBytes from wrapping past 32 bits.
    const uint32_t dataBytes = static_cast<uint32_t>(std::min<int64_t>(frames * 4, 0xFFFFFFF0u - 36));
    std::copy_n("RIFF", 4, h);
    Put32(h + 4, 36 + dataBytes);
    std::copy_n("WAVEfmt ", 8, h + 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, 2);
    Put32(h + 24, static_cast<uint32_t>(rate));
    Put32(h + 28, static_cast<uint32_t>(rate) * 4);
    Put16(h + 32, 4);
    Put16(h + 34, 16);
    std::copy_n("data", 4, h + 36);
    Put32(h + 40, dataBytes);
}

}  // namespace

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::string& path, int rate, std::string& error) {
    Close();
    f_ = std::fopen(path.c_str(), "wb");
    if (!f_) {
        error = path + ": cannot write";
        return false;
    }
    path_ = path;
    frames_ = 0;
    failed_ = false;
    uint8_t h[44];
    Header(h, rate, 0);
    failed_ = std::fwrite(h, 1, sizeof h, f_) != sizeof h;
    return true;
}

void WavWriter::Append(const float* in, int64_t frames) {
    if (!f_ || frames <= 0) return;
    pcm_.resize(static_cast<size_t>(frames) * 2);
    for (size_t i = 0; i < pcm_.size(); ++i)
        pcm_[i] = static_cast<int16_t>(std::lround(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f));
    // WAV is little-endian, as is every machine this runs on.
    failed_ |= std::fwrite(pcm_.data(), sizeof(int16_t), pcm_.size(), f_) != pcm_.size();
    frames_ += frames;
}

bool WavWriter::Close(std::string* error) {
    if (!f_) return true;
    uint8_t h[44];
    Header(h, 0, frames_);
    // Patch the two sizes only (the rate written by Open stays).
    failed_ |= std::fseek(f_, 4, SEEK_SET) != 0 || std::fwrite(h + 4, 1, 4, f_) != 4;
    failed_ |= std::fseek(f_, 40, SEEK_SET) != 0 || std::fwrite(h + 40, 1, 4, f_) != 4;
    // fclose flushes buffered samples, so its failure counts too. Clearing f_ makes a second
    // Close, such as the destructor's, a no-op.
    failed_ |= std::fclose(f_) != 0;
    f_ = nullptr;
    if (failed_ && error) *error = path_ + ": write failed";
    return !failed_;
}

bool WriteWavFile(const std::string& path, const float* in, int64_t frames, int rate, std::string* error) {
    WavWriter w;
    std::string err;
    if (!w.Open(path, rate, err)) {
        if (error) *error = err;
        return false;
    }
    w.Append(in, frames);
    // Closed explicitly because the destructor would discard the result.
    return w.Close(error);
}

}  // namespace tt
