#pragma once
// Pictures for pasting: a local image file re-encoded as base64, at most 900 pixels wide.
// No display needed; any thread.

#include <string>

#include <QSize>

// Images wider than 900 pixels become exactly 900 wide, their height scaled in proportion (at
// least 1); others keep their size.
QSize ScaledImageSize(QSize size);

// The base64 text of the image in `path` after scaling, encoded in its own format (BMP as JPEG; a
// format that cannot be written here, such as GIF, as PNG); empty text when it cannot be loaded.
std::string LoadImageAsBase64(const std::string& path);
