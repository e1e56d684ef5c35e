/*
 * Downloads an image from an http or https URL through the platform interface, decodes it as JPEG
 * or else BMP, and places it on the clipboard. Each failure after the URL check is reported in a
 * message box, owned by `owner` when one is given.
 */
#include "document_window/hv_document_image_fetch.h"

#include <QByteArray>
#include <QImage>

#include "common/hv_url_parts.h"
#include "document_window/hv_document_window_platform.h"
#include "platform/message_box.h"

namespace {

bool IsHttpScheme(std::string scheme)
{
    for (char& c : scheme)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return scheme == "http" || scheme == "https";
}

QImage Decode(const std::string& body)
{
    const QByteArray bytes = QByteArray::fromRawData(body.data(), static_cast<qsizetype>(body.size()));
    QImage image;
    if (image.loadFromData(bytes, "JPG"))
        return image;
    image.loadFromData(bytes, "BMP");
    return image;
}

} // namespace

bool CopyImageUrlToClipboard(const std::string& url, IHvDocumentWindowPlatform& platform, IMessageBox& boxes,
                             const std::string& caption, QWidget* owner)
{
    const auto show = [&](const char* text) {
        boxes.Show(MessageBoxRequest{text, caption, MsgButtons::Ok, MsgIcon::None,
                                     owner ? MsgOwner::Dialog : MsgOwner::None, owner});
    };
    HvUrlParts parts;
    // Returns false without a message when the URL does not parse or its scheme is not http(s).
    if (!parts.Parse(url) || !IsHttpScheme(parts.scheme))
        return false;

    const HvImageResponse response = platform.FetchImage(url, kImageBodyCap);
    if (response.failed) {
        show("下载图片失败！");
        return false;
    }
    if (response.status != 200) {
        show("无服务返回错误信息！");
        return false;
    }
    // A body over kImageBodyCap is not decoded and is reported as a format error.
    const QImage image = response.overCap ? QImage() : Decode(response.body);
    if (image.isNull()) {
        show("图片格式错误！");
        // From here on the result is true, even when a message was shown.
        return true;
    }
    if (platform.PutImageOnClipboard(image) == HvClipboardResult::SetFailed)
        show("插入图片失败！");
    return true;
}
