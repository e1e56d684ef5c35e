// The canvas on a recording surface (A4 at 600 dpi, 3 mm margins, 100 units above the printable
// area; fonts half as wide as high, lines as high as their font).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "common/hv_base64.h"
#include "print/hv_print_canvas.h"
#include "support/recording_print_device.h"

namespace {

class PrintCanvasTest : public testing::Test {
protected:
    PrintCanvasTest() { surface.pages.emplace_back(); }

    const std::vector<RecordedDraw>& Drawn() const { return surface.pages.back(); }
    static std::string Image(int width, int height)
    {
        const std::string bytes = "IMG " + std::to_string(width) + "x" + std::to_string(height);
        std::string out;
        Base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()),
                     out);
        return out;
    }

    RecordingPrintSurface surface{HvDeviceMetrics{600, 600, 4960, 100, 204}};
    HvPrintCanvas canvas{surface};
};

TEST_F(PrintCanvasTest, AnItemWithoutWidthIsOneLineAtItsPoint)
{
    canvas.DrawTextItem(10, 20, "A", 3, 0, 50, false, 0, "宋体");
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_EQ(Drawn()[0].kind, RecordedDraw::Kind::TextAt);
    // Half of the average width 35, in whole units, further left than an image would be.
    EXPECT_EQ(Drawn()[0].rect.left, 148);
    EXPECT_EQ(Drawn()[0].rect.top, 372);
    EXPECT_EQ(Drawn()[0].font, (RecordedFont{70, false, "宋体"}));
    EXPECT_EQ(surface.measures, 0);
}

TEST_F(PrintCanvasTest, ShrinkToFit)
{
    const struct {
        const char* name;
        const char* text;
        int size;
        int width;
        int height;
        std::optional<int> drawnAt; // font height, or nothing drawn
        int fontsMade;
    } rows[] = {
        // Two lines at 3 mm, one at 2 mm in a box 118 units high.
        {"fits at 2 mm", "ABCDEFGHIJ", 3, 10, 5, 47, 2},
        // One line exactly as high as the box prints at its own size.
        {"exactly fits", "A", 10, 50, 10, 236, 1},
        {"never fits", "ABCDEFGHIJ", 3, 1, 1, std::nullopt, 1},
        // The first size tried is the largest whose font fits the box.
        {"huge font size", "A", INT_MAX, 50, 10, 236, 1},
        {"box lower than 1 mm", "A", 3, 50, 0, std::nullopt, 0},
        {"negative box", "A", 3, 50, -5, std::nullopt, 0},
        {"size below 1", "A", 0, 50, 10, std::nullopt, 0},
    };
    for (const auto& row : rows) {
        RecordingPrintSurface s{HvDeviceMetrics{600, 600, 4960, 100, 204}};
        s.pages.emplace_back();
        HvPrintCanvas c(s);
        c.DrawTextItem(10, 20, row.text, row.size, row.width, row.height, false, 0, "宋体");
        if (row.drawnAt) {
            ASSERT_EQ(s.pages[0].size(), 1u) << row.name;
            EXPECT_EQ(s.pages[0][0].font.height, *row.drawnAt) << row.name;
            EXPECT_EQ(s.pages[0][0].flags, kTextWordBreak | kTextEditControl) << row.name;
        } else {
            EXPECT_TRUE(s.pages[0].empty()) << row.name;
        }
        EXPECT_EQ(static_cast<int>(s.fonts.size()), row.fontsMade) << row.name;
        EXPECT_LE(s.measures, std::max(row.height, 0) + 1) << row.name;
    }
}

TEST_F(PrintCanvasTest, TheBoxFollowsTheFontOfEachSizeTried)
{
    canvas.DrawTextItem(10, 20, "ABCDEFGHIJ", 3, 10, 5, false, kTextRight, "宋体");
    ASSERT_EQ(Drawn().size(), 1u);
    // At 2 mm the average width is 23: the box starts 11 units left of the image edge.
    EXPECT_EQ(Drawn()[0].rect, (HvDeviceRect{154, 372, 390, 490}));
    EXPECT_EQ(Drawn()[0].flags, kTextRight | kTextWordBreak | kTextEditControl);
}

TEST_F(PrintCanvasTest, VerticalCentringMovesTheTopByHalfTheFreeHeight)
{
    // A 5 mm line (118 units) in a 10 mm box (236 units): a quarter of the box lower.
    canvas.DrawTextItem(10, 20, "A", 5, 50, 10, false, kTextCenter | kTextVCenter, "宋体");
    canvas.DrawTextItem(10, 20, "A long line that stays one line", 5, 50, 10, false, kTextVCenter | kTextSingleLine,
                        "宋体");
    canvas.DrawTextItem(10, 20, "A", 5, 50, 10, false, kTextBottom, "宋体");
    ASSERT_EQ(Drawn().size(), 3u);
    EXPECT_EQ(Drawn()[0].rect.top, 372 + 59);
    EXPECT_EQ(Drawn()[0].rect.bottom, 372 + 236);
    EXPECT_EQ(Drawn()[0].flags, kTextCenter | kTextVCenter | kTextWordBreak | kTextEditControl);
    EXPECT_EQ(Drawn()[1].rect.top, 372 + 59);
    EXPECT_EQ(Drawn()[1].flags, kTextVCenter | kTextSingleLine | kTextWordBreak | kTextEditControl);
    // Bottom alignment is left to the surface, which applies it to single lines only.
    EXPECT_EQ(Drawn()[2].rect.top, 372);
}

TEST_F(PrintCanvasTest, FontsAreKeptPerHeightWeightAndFace)
{
    canvas.DrawTextItem(0, 0, "a", 4, 0, 50, false, 0, "宋体");
    canvas.DrawTextItem(0, 0, "b", 4, 0, 50, false, 0, "黑体"); // another face: its own font
    canvas.DrawTextItem(0, 0, "c", 4, 0, 50, true, 0, "黑体");  // bold after regular: a bold font
    canvas.DrawTextItem(0, 0, "d", 4, 0, 50, false, 0, "黑体"); // regular after bold: the regular one
    canvas.DrawTextItem(0, 0, "e", 4, 0, 50, false, 0, "宋体");
    canvas.DrawTextItem(0, 0, "f", 3, 0, 50, false, 0, "宋体");
    const std::vector<RecordedFont> made{
        {94, false, "宋体"}, {94, false, "黑体"}, {94, true, "黑体"}, {70, false, "宋体"}};
    EXPECT_EQ(surface.fonts, made);
    const std::vector<RecordedFont> used{made[0], made[1], made[2], made[1], made[0], made[3]};
    ASSERT_EQ(Drawn().size(), used.size());
    for (size_t i = 0; i < used.size(); ++i)
        EXPECT_EQ(Drawn()[i].font, used[i]) << Drawn()[i].text;
    EXPECT_EQ(canvas.FindFont(94, true, "黑体"), 2);
    EXPECT_EQ(canvas.FindFont(94, true, "宋体"), -1);
}

TEST_F(PrintCanvasTest, ImagesAreDrawnToSizeToWidthOrNatural)
{
    canvas.DrawImageToSize(10, 20, Image(400, 200), 50, 25);
    // 400 × 200 at 50 mm is 25 mm high.
    canvas.DrawImageToWidth(10, 20, Image(400, 200), 50);
    canvas.DrawImageToWidth(10, 20, Image(300, 200), 50); // 33.3 mm rounds to 33
    // One device unit per pixel: 600 pixels are an inch at 600 dpi.
    canvas.DrawImageNatural(10, 20, Image(600, 300));
    canvas.DrawImageNatural(10, 20, "not base64 of an image");
    canvas.DrawImageToSize(10, 20, Image(0, 5), 50, 25);
    canvas.DrawImageToWidth(10, 20, "", 50);
    ASSERT_EQ(Drawn().size(), 4u);
    EXPECT_EQ(Drawn()[0].rect, (HvDeviceRect{165, 372, 165 + 1181, 372 + 591}));
    EXPECT_EQ(Drawn()[1].rect, (HvDeviceRect{165, 372, 165 + 1181, 372 + 591}));
    EXPECT_EQ(Drawn()[2].rect, (HvDeviceRect{165, 372, 165 + 1181, 372 + 780}));
    EXPECT_EQ(Drawn()[3].rect, (HvDeviceRect{165, 372, 765, 672}));
}

} // namespace
