#pragma once
// insertImageToDocument's work: fetch a picture over HTTP(S), decode it as JPEG, else as BMP (no
// other format), and put it on the clipboard, telling the user what went wrong in a box. A body
// longer than the cap is a wrong picture: a cut one is never decoded. GUI thread.

#include <cstddef>
#include <string>

class IHvDocumentWindowPlatform;
class IMessageBox;
class QWidget;

inline constexpr std::size_t kImageBodyCap = 2 * 1024 * 1024;

// False when the URL is not an http(s) URL that splits (no box), when the server cannot be reached
// ("下载图片失败！") or answers another status than 200 ("无服务返回错误信息！"). True otherwise,
// with "图片格式错误！" for a body that is not a whole JPEG or BMP picture and "插入图片失败！" when
// the clipboard refuses the picture. Boxes carry `caption` and belong to `owner` (none when null).
bool CopyImageUrlToClipboard(const std::string& url, IHvDocumentWindowPlatform& platform, IMessageBox& boxes,
                             const std::string& caption, QWidget* owner);
