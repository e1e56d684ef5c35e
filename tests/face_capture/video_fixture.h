#pragma once
// Video files written by the tests (Motion-JPEG in AVI, OpenCV's own writer) that stand in for a
// camera, and the pictures in them.

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <filesystem>
#include <string>

// A 320 x 240 grey frame with a red square of `side` pixels in its middle: with side 200 the
// contract model's confidence is above 0.99, so it has a face at (96, 72, 128, 96).
inline cv::Mat RedSquareOnGrey(int side = 200)
{
    cv::Mat frame(240, 320, CV_8UC3, cv::Scalar(128, 128, 128));
    cv::rectangle(frame, cv::Rect((320 - side) / 2, (240 - side) / 2, side, side), cv::Scalar(0, 0, 255), cv::FILLED);
    return frame;
}

// Top half red, bottom half blue: shows whether frames come out upright.
inline cv::Mat RedOverBlue()
{
    cv::Mat frame(240, 320, CV_8UC3, cv::Scalar(255, 0, 0));
    frame(cv::Rect(0, 0, 320, 120)).setTo(cv::Scalar(0, 0, 255));
    return frame;
}

// Writes `count` copies of `frame` as a video; false when the file cannot be written.
inline bool WriteVideo(const std::filesystem::path& path, const cv::Mat& frame, int count)
{
    cv::VideoWriter writer(path.string(), cv::CAP_OPENCV_MJPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 15,
                           frame.size());
    if (!writer.isOpened())
        return false;
    for (int i = 0; i < count; ++i)
        writer.write(frame);
    writer.release();
    return std::filesystem::file_size(path) > 0;
}
