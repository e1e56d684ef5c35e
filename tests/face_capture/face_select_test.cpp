// Which detection is the face, which region is cut for it, and the text it is returned as.
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>
#include <limits>

#include "VkFaceCapture/face_select.h"
#include "common/hv_base64.h"

namespace {

using Row = std::array<float, 7>;
// Values that are not numbers, used in the table below to show that rows holding them are skipped
// rather than turned into a box.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A detection row has seven floats: two leading values set to 0 and 1, the confidence, then the
// corners x1, y1, x2, y2 as fractions of the frame. SelectFaceRect scales those fractions by the
// frame size. For example, in 320 x 240, corners 0.25 and 0.75 give x 80, y 60, width (0.75 -
// 0.25) * 320 = 160 and height 120.
Row Box(float confidence, float x1, float y1, float x2, float y2)
{
    return {0, 1, confidence, x1, y1, x2, y2};
}

// Packs the rows into an N x 7 CV_32F matrix with one detection per row. An empty vector gives a
// matrix with no rows.
cv::Mat Detections(const std::vector<Row>& rows)
{
    cv::Mat matrix(static_cast<int>(rows.size()), 7, CV_32F);
    for (int i = 0; i < matrix.rows; ++i)
        for (int j = 0; j < 7; ++j)
            matrix.at<float>(i, j) = rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    return matrix;
}

struct SelectCase {
    const char* name;
    cv::Size frame;
    std::vector<Row> rows;
    // An empty cv::Rect means no face is chosen.
    cv::Rect expected;
};

// Fractions are multiples of 1/64 (or of the frame's own size) so that the products are exact.
const SelectCase kSelectCases[] = {
    {"of two boxes at one height the one nearer the centre",
     {320, 240},
     {Box(0.995f, 0.34375f, 0.25f, 0.65625f, 0.75f), Box(0.995f, 0.625f, 0.25f, 0.9375f, 0.75f)},
     {110, 60, 100, 120}},
    {"nearer the centre wins from second place too",
     {320, 240},
     {Box(0.995f, 0.625f, 0.25f, 0.9375f, 0.75f), Box(0.995f, 0.34375f, 0.25f, 0.65625f, 0.75f)},
     {110, 60, 100, 120}},
    {"the float nearest 0.99 is above 0.99", {320, 240}, {Box(0.99f, 0.25f, 0.25f, 0.75f, 0.75f)}, {80, 60, 160, 120}},
    {"the next float down is not", {320, 240}, {Box(std::nextafter(0.99f, 0.0f), 0.25f, 0.25f, 0.75f, 0.75f)}, {}},
    {"31 pixels wide is too narrow", {256, 256}, {Box(0.995f, 0.5f, 0.25f, 159 / 256.0f, 104 / 256.0f)}, {}},
    {"32 x 32 is enough", {256, 256}, {Box(0.995f, 0.5f, 0.25f, 160 / 256.0f, 96 / 256.0f)}, {128, 64, 32, 32}},
    {"equal keys keep the first (left)",
     {320, 240},
     {Box(0.995f, 0.25f, 0.25f, 0.5f, 0.75f), Box(0.995f, 0.5f, 0.25f, 0.75f, 0.75f)},
     {80, 60, 80, 120}},
    {"equal keys keep the first (right)",
     {320, 240},
     {Box(0.995f, 0.5f, 0.25f, 0.75f, 0.75f), Box(0.995f, 0.25f, 0.25f, 0.5f, 0.75f)},
     {160, 60, 80, 120}},
    {"rows with values that are not numbers are skipped",
     {320, 240},
     {Box(kNaN, 0.25f, 0.25f, 0.75f, 0.75f), Box(0.995f, kNaN, 0.25f, 0.75f, 0.75f),
      Box(0.995f, 0.25f, 0.25f, kInf, 0.75f), Box(0.995f, 0.25f, -kInf, 0.75f, 0.75f),
      Box(0.995f, 0.5f, 0.25f, 0.75f, 0.75f)},
     {160, 60, 80, 120}},
    {"a box out of any pixel range is skipped",
     {320, 240},
     {Box(0.995f, -1e30f, 0.25f, 1e30f, 0.75f), Box(0.995f, 0.5f, 0.25f, 0.75f, 0.75f)},
     {160, 60, 80, 120}},
    {"zero padding rows are ignored",
     {320, 240},
     {Box(0.995f, 0.5f, 0.25f, 0.75f, 0.75f), Row{}, Row{}, Row{}},
     {160, 60, 80, 120}},
    {"nothing but padding is no face", {320, 240}, {Row{}, Row{}}, {}},
};

class SelectFaceRectTable : public testing::TestWithParam<SelectCase> {};

TEST_P(SelectFaceRectTable, Selects)
{
    const SelectCase& c = GetParam();
    // The frame size is passed separately because the rows hold only fractions.
    EXPECT_EQ(SelectFaceRect(Detections(c.rows), c.frame.width, c.frame.height), c.expected) << c.name;
}

// Cases are named by index because gtest parameter names may hold only letters, digits and
// underscores, and the descriptions have spaces.
INSTANTIATE_TEST_SUITE_P(Cases, SelectFaceRectTable, testing::ValuesIn(kSelectCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

struct CutCase {
    const char* name;
    cv::Rect face;
    // std::nullopt means no region can be cut.
    std::optional<cv::Rect> expected;
};

// The box grows by 30 on each side, and an edge that runs off the frame is clipped. For example,
// {96, 72, 128, 96} becomes {96 - 30, 72 - 30, 128 + 60, 96 + 60} = {66, 42, 188, 156}. At the
// left, x = 10 - 30 is moved to 0 and the 160 width is kept. On the right, 250 - 30 = 220 with
// width 120 would reach 340, so it is clipped to 100. From x 319 the cut starts at 289, leaving
// 320 - 289 = 31 columns, which is below 32, so there is no cut.
const CutCase kCutCases[] = {
    {"the detector's box in a 320 x 240 frame", {96, 72, 128, 96}, cv::Rect(66, 42, 188, 156)},
    {"at the left edge the cut starts at 0 and keeps its width", {10, 50, 100, 100}, cv::Rect(0, 20, 160, 160)},
    {"the right edge is clipped", {250, 50, 60, 60}, cv::Rect(220, 20, 100, 120)},
    {"the bottom is clipped", {100, 200, 40, 40}, cv::Rect(70, 170, 100, 70)},
    {"a box from the last column leaves 31 columns: no cut", {319, 50, 40, 40}, std::nullopt},
    {"a box below the frame: no cut", {100, 260, 40, 40}, std::nullopt},
    {"no face: no cut", {0, 0, 0, 0}, std::nullopt},
};

class FaceCutTable : public testing::TestWithParam<CutCase> {};

TEST_P(FaceCutTable, Cuts)
{
    const CutCase& c = GetParam();
    // The region is checked directly, then again through CutFace on a real frame.
    EXPECT_EQ(FaceCutRegion(c.face, 320, 240), c.expected) << c.name;
    const cv::Mat frame(240, 320, CV_8UC3, cv::Scalar(1, 2, 3));
    const std::optional<cv::Mat> cut = CutFace(frame, c.face);
    ASSERT_EQ(cut.has_value(), c.expected.has_value()) << c.name;
    if (cut) {
        EXPECT_EQ(cut->size(), c.expected->size()) << c.name;
        // A region view into the wider frame would not be continuous and would point into the
        // frame's buffer. These two checks require a separate copy.
        EXPECT_TRUE(cut->isContinuous()) << "an image of its own, not a view into the frame";
        EXPECT_NE(cut->data, frame.data);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FaceCutTable, testing::ValuesIn(kCutCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(EncodeJpegBase64, AnEmptyPictureIsEmptyText)
{
    EXPECT_EQ(EncodeJpegBase64("JPG", cv::Mat()), "");
}

TEST(EncodeJpegBase64, APictureBecomesTheBase64OfAJpegOfItsSize)
{
    cv::Mat face(156, 188, CV_8UC3, cv::Scalar(40, 80, 200));
    cv::rectangle(face, cv::Rect(10, 10, 50, 30), cv::Scalar(255, 255, 255), cv::FILLED);
    const std::string text = EncodeJpegBase64("JPG", face);
    EXPECT_EQ(text.rfind("/9j/", 0), 0u) << text.substr(0, 16);
    // The text must be a single line with no line breaks, since it is handed back whole.
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    std::string bytes;
    Base64Decode(text, bytes);
    const cv::Mat decoded = cv::imdecode(std::vector<unsigned char>(bytes.begin(), bytes.end()), cv::IMREAD_COLOR);
    ASSERT_FALSE(decoded.empty());
    EXPECT_EQ(decoded.size(), face.size());
    // NORM_INF is the largest difference in any channel of any pixel. Allowing 40 leaves room for
    // JPEG loss while still catching a wrong or shifted picture.
    EXPECT_LT(cv::norm(decoded, face, cv::NORM_INF), 40.0) << "quality 95 keeps the picture close";
}

} // namespace
