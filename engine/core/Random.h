#pragma once
// The one engine generator. Range(int a, int b) is uniform in [a, b); Range(float a, float b)
// is uniform with both ends included.
#include <cstdint>
#include <random>

namespace tt {

class Random {
public:
    static void Seed(uint64_t seed) { gen() .seed(seed); }
    static int Range(int a, int b) {
        if (b <= a) return a;
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
        // rejection sampling keeps every value equally likely
        uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
        uint64_t r;
        do r = gen()(); while (r >= limit);
        return static_cast<int>(a + static_cast<int64_t>(r % span));
    }
    static float Range(float a, float b) {
        double u = static_cast<double>(gen()()) / 4294967295.0;  // [0, 1] both ends
        return static_cast<float>(a + (static_cast<double>(b) - a) * u);
    }
    static float value() { return Range(0.f, 1.f); }

private:
    static std::mt19937& gen() {
        static std::mt19937 g(12345);
        return g;
    }
};

}  // namespace tt
