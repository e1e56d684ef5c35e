/*
 * Gives the library its camera source, built on the given device layer.
 */
#include "VkFaceCapture/frame_source_choice.h"

#include "VkFaceCapture/camera_ds.h"

std::unique_ptr<FrameSource> MakeFrameSource(VideoDeviceLayer& devices)
{
    return std::make_unique<CCameraDS>(devices);
}
