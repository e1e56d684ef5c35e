#pragma once
// Where the library's frames come from. The library takes the machine's cameras
// (frame_source_choice.cpp); the end-to-end tests build it with a video file in their place.

#include <memory>

#include "VkFaceCapture/frame_source.h"
#include "VkFaceCapture/video_devices.h"

std::unique_ptr<FrameSource> MakeFrameSource(VideoDeviceLayer& devices);
