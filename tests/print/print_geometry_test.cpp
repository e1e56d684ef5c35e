// Placement of layout millimetres in device units at fixed printer metrics.
#include <gtest/gtest.h>

#include <climits>

#include "print/hv_print_geometry.h"

namespace {

// A4 at 600 dpi: 4960 units of paper, 204 mm printable, 100 units above the printable area.
const HvDeviceMetrics kA4{600, 600, 4960, 100, 204};

TEST(PrintGeometry, ToDeviceRoundsInTheFixedOrderAndHoldsHugeValues)
{
    // The expected values match (mm × dpi × 10 + 127) / 254 truncated toward zero: 10 mm at 600
    // dpi gives 60127 / 254 = 236.7, so 236, and −1 mm gives −5873 / 254 = −23.1, so −23 rather
    // than −24.
    const struct {
        std::int64_t mm;
        double dpi;
        int expected;
    } rows[] = {
        {10, 600, 236},
        {25, 600, 591},
        {50, 600, 1181},
        {3, 600, 71},
        {0, 600, 0},
        {-1, 600, -23},
        {-10, 600, -235},
        {20, 1200, 945},
        {INT_MAX, 600, 236220},
        {INT64_MAX, 600, 236220},
        {INT64_MIN, 600, -236219},
    };
    // The three extremes land exactly where +10000 and −10000 mm do, so larger inputs are held to
    // that range.
    for (const auto& row : rows)
        EXPECT_EQ(ToDevice(row.mm, row.dpi), row.expected) << row.mm << " mm at " << row.dpi;
}

TEST(PrintGeometry, MarginIsHalfTheUnprintableWidthInWholeMillimetres)
{
    // 4960 units at 600 dpi are 209.97 mm; 204 printable leave 5.97, half truncated to 3. At 1200
    // dpi, 7.9 mm are left, half 3.95, also 3.
    EXPECT_EQ(ComputeUnprintableMargins(kA4), 3);
    // A PDF printer at 1200 dpi: 9917 units of paper, 202 mm printable.
    EXPECT_EQ(ComputeUnprintableMargins({1200, 1200, 9917, 167, 202}), 3);
    // A printable width above the paper width, or a zero resolution, gives 0.
    EXPECT_EQ(ComputeUnprintableMargins({300, 300, 2480, 0, 210}), 0);
    EXPECT_EQ(ComputeUnprintableMargins({0, 0, 4960, 0, 204}), 0);
}

TEST(PrintGeometry, PlacementTable)
{
    const HvPrintGeometry g(kA4);
    const struct {
        std::int64_t x;
        int aveChar;
        int imageLeft;
        int textLeft;
    } rows[] = {
        {10, 10, 165, 160}, // the 3 mm margin example
        {10, 11, 165, 160}, // half the average width in integer arithmetic
        {0, 10, -70, -75},  // the truncation goes toward zero
        {-1, 10, -93, -98}, {25, 0, 520, 520},
    };
    // Image left is ToDevice(x − 3 mm): 7 mm gives 165, −3 mm gives −70. Text left subtracts half
    // the average width by integer division, so 10 and 11 both take 5.
    for (const auto& row : rows) {
        EXPECT_EQ(g.ImageLeft(row.x), row.imageLeft) << row.x;
        EXPECT_EQ(g.TextLeft(row.x, row.aveChar), row.textLeft) << row.x;
    }
    // Top adds no margin: ToDevice(y) less the 100 units above the printable area, 472 − 100 =
    // 372.
    EXPECT_EQ(g.Top(20), 372);
    EXPECT_EQ(g.Top(0), -100);
    EXPECT_EQ(g.Top(-1), -123);
    EXPECT_EQ(g.TextBox(10, 20, 50, 10, 10), (HvDeviceRect{160, 372, 1341, 608}));
    // Negative sizes stay negative: a −5 mm width puts the right edge at 160 − 117 = 43.
    EXPECT_EQ(g.TextBox(10, 20, -5, -10, 10), (HvDeviceRect{160, 372, 43, 137}));
}

TEST(PrintGeometry, OffsetsBeyondTheInt32RangeStayInside)
{
    const HvPrintGeometry g(kA4);
    const std::int64_t sum = static_cast<std::int64_t>(INT_MAX) + INT_MAX;
    EXPECT_EQ(g.ImageLeft(sum), g.ImageLeft(kLayoutMmLimit));
    EXPECT_EQ(g.Top(-sum), g.Top(-kLayoutMmLimit));
    const HvDeviceRect box = g.TextBox(sum, sum, sum, sum, INT_MAX);
    EXPECT_GT(box.bottom, box.top);
}

TEST(PrintGeometry, FontKeyHasNoRoundingTerm)
{
    // Truncated, not rounded: 3 mm at 600 dpi is 70.87, giving 70 where ToDevice gives 71.
    EXPECT_EQ(FontKey(600, 2), 47);
    EXPECT_EQ(FontKey(600, 3), 70);
    EXPECT_EQ(FontKey(600, 4), 94);
    EXPECT_EQ(FontKey(1200, 3), 141);
}

TEST(PrintGeometry, LargestFittingSizeIsTheLastSizeWhoseFontFitsTheBox)
{
    const HvPrintGeometry g(kA4);
    const struct {
        int boxHeight;
        int size;
    } rows[] = {
        {236, 10}, {235, 9}, {258, 10}, {259, 11}, {23, 1}, {22, 0}, {0, 0}, {-5, 0}, {INT_MAX, kLayoutMmLimit}};
    // 236 fits size 10, whose key is 236; size 11 has key 259 and needs 259 units. Below 23 units,
    // the key of 1 mm, nothing fits.
    for (const auto& row : rows)
        EXPECT_EQ(g.LargestFittingSize(row.boxHeight), row.size) << row.boxHeight;
}

} // namespace
