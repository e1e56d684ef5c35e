#pragma once
// The capture thread's work: find a camera that delivers, then pass after pass grab a frame, show
// it, detect a face on every second frame and show the latest face cut. Step() is one pass, so
// that the loop can be driven without a thread. Lives on the capture thread (or a test's); owned
// by the dialog, which reads Face() only after that thread has ended.

#include <opencv2/core/mat.hpp>

#include "VkFaceCapture/capture_control.h"
#include "VkFaceCapture/face_detector.h"
#include "VkFaceCapture/frame_source.h"

// Where the loop's pictures and its failure go. Called on the capture thread: an implementation
// must copy what it keeps and must not touch widgets.
class CaptureSink {
public:
    virtual ~CaptureSink() = default;
    // The frame as the camera sees it, resized to the live preview.
    virtual void ShowFrame(const cv::Mat& frame) = 0;
    // The new face, resized to the face preview.
    virtual void ShowFace(const cv::Mat& face) = 0;
    // No camera delivered a frame: the dialog tells the user and ends with 0.
    virtual void CameraFailed() = 0;
};

class CaptureLoop {
public:
    CaptureLoop(FrameSource& source, FaceDetector& detector, CaptureSink& sink, CaptureControl& control);

    // Tries the cameras from the chosen one on until one opens and delivers a frame; the chosen
    // index moves along. False when none does (the device is then closed) or when stopped meanwhile.
    bool FindCamera();
    // One pass; false when the loop is to end.
    bool Step();
    // The thread's body: FindCamera (telling the sink when it fails), Step until stopped, close.
    // An OpenCV error ends it early instead of leaving the thread.
    void Run();

    // The latest face cut; empty until the first.
    const cv::Mat& Face() const { return m_face; }

private:
    static cv::Mat Resized(const cv::Mat& picture, const PreviewSize& size);

    FrameSource& m_source;
    FaceDetector& m_detector;
    CaptureSink& m_sink;
    CaptureControl& m_control;
    int m_current = 0;
    unsigned m_counter = 0;
    cv::Mat m_frame;
    cv::Mat m_face;
};
