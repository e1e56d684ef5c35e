// The frames of the library's test build: the video file that HV_TEST_FACE_VIDEO names, in place
// of a camera.
#include <cstdlib>

#include "VkFaceCapture/frame_source_choice.h"
#include "face_capture/file_frame_source.h"

std::unique_ptr<FrameSource> MakeFrameSource(VideoDeviceLayer&)
{
    const char* video = std::getenv("HV_TEST_FACE_VIDEO");
    return std::make_unique<FileFrameSource>(video ? video : "");
}
