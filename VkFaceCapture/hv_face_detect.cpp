/*
 * Loads the Caffe face network once. For each frame it mirrors the frame, feeds it as a 300x300
 * blob and hands the detection rows to SelectFaceRect.
 */
#include "VkFaceCapture/hv_face_detect.h"

#include <opencv2/core.hpp>

#include "VkFaceCapture/face_select.h"

bool HvFaceDetect::EnsureLoaded(const std::filesystem::path& folder)
{
    // Once a network is loaded, later calls return true without reading `folder` again.
    if (!m_net.empty())
        return true;
    try {
        cv::dnn::Net net = cv::dnn::readNetFromCaffe((folder / "fp16.dat").string(), (folder / "fp16.model").string());
        if (net.empty())
            return false;
        net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
        net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
        m_net = net;
        return true;
    } catch (const cv::Exception&) {
        return false;
    }
}

void HvFaceDetect::MakeInputBlob(const cv::Mat& frame, cv::Mat& blob)
{
    cv::dnn::blobFromImage(frame, blob, 1.0, cv::Size(300, 300), cv::Scalar(104, 177, 123), false, false, CV_32F);
}

cv::Rect HvFaceDetect::Detect(cv::Mat& frame)
{
    if (m_net.empty() || frame.empty())
        return {};
    try {
        // Flip code 1 mirrors the frame left to right.
        cv::flip(frame, frame, 1);
        MakeInputBlob(frame, m_blob);
        m_net.setInput(m_blob, "data");
        const cv::Mat out = m_net.forward("detection_out");
        if (out.dims < 2 || out.size[out.dims - 1] != 7 || out.type() != CV_32F)
            return {};
        const int rows = out.size[out.dims - 2];
        // A 2-D header over the output's last two dimensions shares its memory without copying.
        // `out` outlives it, since both end in this block.
        const cv::Mat detections(rows, 7, CV_32F, const_cast<float*>(out.ptr<float>()));
        return SelectFaceRect(detections, frame.cols, frame.rows);
    } catch (const cv::Exception&) {
        return {};
    }
}
