#pragma once
// The Caffe single-shot face detector: "fp16.dat" (description) and "fp16.model" (weights) from the
// library's folder, on OpenCV's own CPU back end. Contract of any model in those files: input "data"
// 1x3x300x300 float BGR minus the mean (104, 177, 123); output "detection_out" whose last two
// dimensions are N rows of (image, class, confidence, x1, y1, x2, y2) as fractions.
// Loaded on the dialog's thread, then used by the capture thread only; owned by the library.

#include <opencv2/dnn.hpp>

#include "VkFaceCapture/face_detector.h"

class HvFaceDetect final : public FaceDetector {
public:
    bool EnsureLoaded(const std::filesystem::path& folder) override;
    // Mirrors the frame in place, runs the network on it and selects the face. A failing forward
    // pass counts as no face.
    cv::Rect Detect(cv::Mat& frame) override;

    // The network's input for `frame`, as the detection step makes it, into `blob` (whose memory is
    // reused when it has the size already: allocating a fresh 1 MB blob each frame costs more than the
    // rest of the step on a busy machine).
    static void MakeInputBlob(const cv::Mat& frame, cv::Mat& blob);

private:
    cv::dnn::Net m_net;
    cv::Mat m_blob;
};
