#pragma once
// The face detector the capture loop runs. Loaded on the dialog's thread before the capture thread
// starts; after that used by the capture thread only. Owned by the library for the process's life.

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <filesystem>

class FaceDetector {
public:
    virtual ~FaceDetector() = default;
    // Loads the model from `folder` unless one is loaded already; false when it cannot be loaded.
    virtual bool EnsureLoaded(const std::filesystem::path& folder) = 0;
    // One detection step: the face rectangle nearest the centre, all zero when none. May change
    // `frame` in place (the step mirrors it, so that the face is cut from the mirrored picture).
    virtual cv::Rect Detect(cv::Mat& frame) = 0;
};
