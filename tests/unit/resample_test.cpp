// The software renderer's turning and stretching (AffineMap): a straight map gives the source
// back, a half turn gives it upside down and mirrored, any part of a turned result has exactly
// the pixels of the whole (changed rectangles redraw cut items), and Covers holds every pixel
// that comes out visible.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Resample.h"

namespace tt {
namespace {

// Checks AffineMap by exact pixel comparison, with no tolerance. Source builds a patterned opaque
// picture, Sample runs it through a map into a box of the caller's choosing, and the tests compare
// the result with the source itself or with a second sampling. The last test needs neither and
// gives VisibleBox a hand-made buffer.
struct Source {
    int w, h;
    std::vector<uint32_t> px;
    Source(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_) {
        // In the 23 x 17 picture red gives the column (at most 198) and green the row (at most
        // 176), so no two pixels match. In wider ones x * 9 passes 255 and spills into alpha,
        // which is already full, so every pixel stays opaque.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = 0xFF000000u | (x * 9 << 16) | (y * 11 << 8) | ((x + y) & 255);
    }
    // Points into px, so the Source must outlive the view.
    ArgbView view() const { return {px.data(), w, h, w}; }
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

std::vector<uint32_t> Sample(const AffineMap& m, const Source& s, const PixelBox& box) {
    // The filler has a non-zero alpha (0xDE), so a pixel left unwritten cannot pass for a
    // transparent one.
    std::vector<uint32_t> out(static_cast<size_t>(box.w) * box.h, 0xDEADBEEFu);
    m.Resample(s.view(), box, out.data(), box.w);
    return out;
}

TEST(Resample, StraightAndHalfTurnedMapsGiveTheSourceBack) {
    Source s(23, 17);
    for (float angle : {0.f, 180.f}) {
        // The pivot counts from the box's corner: turning about its middle lands the picture on
        // the same box, column 0 on column 22.
        AffineMap m(s.w, s.h, {40, 30, s.w, s.h}, {s.w / 2.f, s.h / 2.f}, angle, false, false);
        PixelBox box{40, 30, s.w, s.h};
        std::vector<uint32_t> out = Sample(m, s, box);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                uint32_t want = angle == 0 ? s.at(x, y) : s.at(s.w - 1 - x, s.h - 1 - y);
                ASSERT_EQ(out[static_cast<size_t>(y) * s.w + x], want) << angle << " at " << x << "," << y;
            }
    }
    // Mirrored in both directions is the half turn.
    AffineMap flip(s.w, s.h, {0, 0, s.w, s.h}, {0, 0}, 0, true, true);
    AffineMap half(s.w, s.h, {0, 0, s.w, s.h}, {s.w / 2.f, s.h / 2.f}, 180, false, false);
    EXPECT_EQ(Sample(flip, s, {0, 0, s.w, s.h}), Sample(half, s, {0, 0, s.w, s.h}));
}

TEST(Resample, APartHasThePixelsOfTheWholeAndNothingShowsOutsideCovers) {
    Source s(64, 48);
    for (float angle : {-1.f, 7.25f, 33.f, 270.f})
        for (bool flip : {false, true}) {
            AffineMap m(s.w, s.h, {101, 57, 70, 45}, {35, 40}, angle, flip, false);
            PixelBox all = m.Covers({0, 0, s.w, s.h});
            // A margin of 4 on each side, so Covers starts at (4, 4) in whole.
            PixelBox wide{all.x - 4, all.y - 4, all.w + 8, all.h + 8};
            std::vector<uint32_t> whole = Sample(m, s, wide);
            for (int y = 0; y < wide.h; ++y)
                for (int x = 0; x < wide.w; ++x) {
                    bool inside = x >= 4 && y >= 4 && x < 4 + all.w && y < 4 + all.h;
                    if (!inside) {
                        // Only the margin is checked: pixels inside Covers may be transparent too,
                        // as at the corners of a turned box.
                        ASSERT_EQ(whole[static_cast<size_t>(y) * wide.w + x] >> 24, 0u) << angle;
                    }
                }
            // One part from the interior, one along the full right edge.
            for (PixelBox part : {PixelBox{all.x + 3, all.y + 5, 17, 9}, PixelBox{all.x + all.w - 10, all.y, 10, all.h}}) {
                std::vector<uint32_t> cut = Sample(m, s, part);
                for (int y = 0; y < part.h; ++y)
                    for (int x = 0; x < part.w; ++x)
                        ASSERT_EQ(cut[static_cast<size_t>(y) * part.w + x],
                                  whole[static_cast<size_t>(part.y - wide.y + y) * wide.w + (part.x - wide.x + x)])
                            << "angle " << angle << " flip " << flip;
            }
        }
}

TEST(Resample, MovingByWholePixelsKeepsEveryPixel) {
    Source s(40, 30);
    AffineMap a(s.w, s.h, {10, 20, 43, 31}, {20, 15}, 11.5f, false, true);
    AffineMap b(s.w, s.h, {1210, 777, 43, 31}, {20, 15}, 11.5f, false, true);
    PixelBox ba = a.Covers({0, 0, s.w, s.h}), bb = b.Covers({0, 0, s.w, s.h});
    // 1210 - 10 and 777 - 20: the box moves with the map and keeps its size.
    EXPECT_EQ(bb, (PixelBox{ba.x + 1200, ba.y + 757, ba.w, ba.h}));
    EXPECT_EQ(Sample(a, s, ba), Sample(b, s, bb));
}

TEST(Resample, VisibleBoxSkipsTransparentBorders) {
    std::vector<uint32_t> px(10 * 6, 0x00FFFFFFu);  // coloured but fully transparent
    EXPECT_TRUE(VisibleBox(px.data(), 10, 6, 10).empty());
    // An alpha of 1 already counts as visible.
    px[2 * 10 + 3] = 0x01000000u;
    px[4 * 10 + 7] = 0xFF000000u;
    // Columns 3 to 7 and rows 2 to 4, both ends included.
    EXPECT_EQ(VisibleBox(px.data(), 10, 6, 10), (PixelBox{3, 2, 5, 3}));
}

}  // namespace
}  // namespace tt
