/*
 * Serves one device, index 0, named after the file's last path component and opened through
 * OpenCV's FFmpeg backend. The destructor closes whatever is still open.
 */
#include "face_capture/file_frame_source.h"

#include <filesystem>

FileFrameSource::FileFrameSource(std::string path) : m_path(std::move(path)) {}

FileFrameSource::~FileFrameSource()
{
    CloseDevice();
}

std::optional<std::string> FileFrameSource::DeviceName(int index)
{
    if (index != 0)
        return std::nullopt;
    return std::filesystem::path(m_path).filename().string();
}

bool FileFrameSource::OpenDevice(int index)
{
    return index == 0 && Open(m_path, cv::CAP_FFMPEG);
}
