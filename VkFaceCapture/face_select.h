#pragma once
// The face-detection arithmetic: which detection is the face, which region of the frame is cut
// out for it, and how the accepted face is returned. Pure functions; any thread.

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <optional>
#include <string>

// Among rows of (image, class, confidence, x1, y1, x2, y2) -- a CV_32F matrix of 7 columns, the
// coordinates fractions of the frame -- the box with confidence above 0.99 and at least 32 x 32
// pixels whose point 20 pixels above its centre lies nearest the frame centre; all zero when none.
// Rows with values that are not finite, or that place the box out of any pixel range, are skipped.
cv::Rect SelectFaceRect(const cv::Mat& detections, int cols, int rows);

// The face widened by 30 pixels on each side and clipped to the frame; nullopt when there is no
// face (all zero) or what is left is narrower or lower than 32 pixels.
std::optional<cv::Rect> FaceCutRegion(const cv::Rect& face, int cols, int rows);

// A copy of the frame's face region (its own pixels), or nullopt as FaceCutRegion says.
std::optional<cv::Mat> CutFace(const cv::Mat& frame, const cv::Rect& face);

// Base64 text of `image` encoded with the codec named by `extension` ("JPG"), JPEG quality 95;
// empty text for an empty image or a failed encoding.
std::string EncodeJpegBase64(const std::string& extension, const cv::Mat& image);
