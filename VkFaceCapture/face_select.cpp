/*
 * Picks the detection nearest the frame centre, widens it into a clipped cut region, copies that
 * region out and encodes it as base64 JPEG. CutFace builds on FaceCutRegion, and SelectFaceRect's
 * all-zero result is what FaceCutRegion treats as no face.
 */
#include "VkFaceCapture/face_select.h"

#include <opencv2/imgcodecs.hpp>

#include <cmath>
#include <vector>

#include "common/hv_base64.h"

namespace {

constexpr double kMinConfidence = 0.99;
constexpr int kMinSide = 32;
constexpr int kMargin = 30;
// Pixel positions beyond this are no picture's; keeping below it keeps the integer steps defined.
constexpr float kPixelReach = 1e8f;

bool Usable(const float* row)
{
    // Columns 2 to 6 are the confidence and the four coordinates; columns 0 and 1 are not read.
    for (int i = 2; i < 7; ++i)
        if (!std::isfinite(row[i]))
            return false;
    return true;
}

bool InReach(float product)
{
    return product > -kPixelReach && product < kPixelReach;
}

} // namespace

cv::Rect SelectFaceRect(const cv::Mat& detections, int cols, int rows)
{
    cv::Rect result;
    if (detections.type() != CV_32F || detections.cols < 7)
        return result;
    float best = 10000000.0f;
    const float fcols = static_cast<float>(cols);
    const float frows = static_cast<float>(rows);
    for (int i = 0; i < detections.rows; ++i) {
        const float* row = detections.ptr<float>(i);
        if (!Usable(row) || !(static_cast<double>(row[2]) > kMinConfidence))
            continue;
        const float x1 = row[3] * fcols, y1 = row[4] * frows, x2 = row[5] * fcols, y2 = row[6] * frows;
        if (!InReach(x1) || !InReach(y1) || !InReach(x2) || !InReach(y2))
            continue;
        // The casts truncate toward zero, and width and height come from the truncated corners.
        const int left = static_cast<int>(x1);
        const int top = static_cast<int>(y1);
        const int w = static_cast<int>(x2) - left;
        const int h = static_cast<int>(y2) - top;
        if (w < kMinSide || h < kMinSide)
            continue;
        // Example: a 640x480 frame and fractions (0.4, 0.3, 0.6, 0.7) give left 256, top 144, w
        // 128 and h 192. That makes cx 320, cy 144 + 96 - 20 = 220, dx 0, dy 20 and key 20.
        const int cx = left + w / 2;
        const int cy = top + h / 2 - 20;
        const float dx = static_cast<float>(cols / 2 - cx);
        const float dy = static_cast<float>(rows / 2 - cy);
        const float sum = dx * dx + dy * dy;
        const float key = static_cast<float>(std::sqrt(static_cast<double>(sum)));
        // The comparison is strict, so among equally near boxes the first row is kept.
        if (best > key) {
            best = key;
            result = cv::Rect(left, top, w, h);
        }
    }
    return result;
}

std::optional<cv::Rect> FaceCutRegion(const cv::Rect& face, int cols, int rows)
{
    if (face.width == 0 && face.height == 0)
        return std::nullopt;
    // Example: face (600, 400, 100, 100) in 640x480 gives x 570 and y 370; w 160 is then clipped
    // to 70 and h 160 to 110.
    const int x = std::max(0, face.x - kMargin);
    const int y = std::max(0, face.y - kMargin);
    int w = face.width + 2 * kMargin;
    int h = face.height + 2 * kMargin;
    if (x + w > cols)
        w = cols - x;
    if (y + h > rows)
        h = rows - y;
    if (w < kMinSide || h < kMinSide)
        return std::nullopt;
    return cv::Rect(x, y, w, h);
}

std::optional<cv::Mat> CutFace(const cv::Mat& frame, const cv::Rect& face)
{
    const std::optional<cv::Rect> region = FaceCutRegion(face, frame.cols, frame.rows);
    if (!region)
        return std::nullopt;
    return frame(*region).clone();
}

std::string EncodeJpegBase64(const std::string& extension, const cv::Mat& image)
{
    std::vector<unsigned char> bytes;
    // An OpenCV error during encoding leaves no bytes, so it ends as empty text, as an empty image
    // does.
    if (!image.empty()) {
        try {
            cv::imencode("." + extension, image, bytes, {cv::IMWRITE_JPEG_QUALITY, 95});
        } catch (const cv::Exception&) {
            bytes.clear();
        }
    }
    std::string text;
    if (!bytes.empty())
        Base64Encode(bytes.data(), static_cast<std::uint32_t>(bytes.size()), text);
    return text;
}
