/*
 * Turns clipboard images into inline data URLs before a paste. PrepareClipboardForPaste reads the
 * clipboard once. Without HTML it hands off to ClipboardImageFilesToHtml, which builds image tags
 * from the file list. With HTML it cuts out the marked fragment and swaps local image sources for
 * base64 content. Both paths write back through SetClipboardHtml, which wraps the fragment in a
 * marked document beside the text and file list that were read.
 */
#include "browser/hv_clipboard_paste.h"

#include "browser/hv_image_base64.h"

#include <QFileInfo>
#include <QUrl>

namespace {

constexpr std::string_view kStartFragment = "<!--StartFragment-->";
constexpr std::string_view kEndFragment = "<!--EndFragment-->";
constexpr std::string_view kDataUrlPrefix = "data:image/jpg;base64,";
constexpr size_t kMaxSourceLength = 255;

// Appends the text between matches, then the replacement, for each match. For example, replacing
// "a.png" with "X" in "a.png b a.png" gives "X b X".
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to)
{
    std::string result;
    size_t at = 0;
    for (size_t found; (found = text.find(from, at)) != std::string::npos; at = found + from.size())
        result.append(text, at, found - at).append(to);
    return result.append(text, at);
}

// Only the last dot of the file name counts, compared upper-cased: "shot.Png" and "x.tar.jpeg"
// pass, while a name without a dot fails, whatever dots its folders hold.
bool IsPastedImageExtension(const std::string& path)
{
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString extension = name.mid(dot).toUpper();
    return extension == QLatin1String(".JPG") || extension == QLatin1String(".PNG") ||
           extension == QLatin1String(".JPEG") || extension == QLatin1String(".BMP");
}

} // namespace

std::string ClipboardHtmlDocument(const std::string& fragment)
{
    return "<html><body>\r\n" + std::string(kStartFragment) + "\r\n" + fragment + "\r\n" + std::string(kEndFragment) +
           "\r\n</body>\r\n</html>";
}

std::string ImageSourcePath(const std::string& source)
{
    const QUrl url(QString::fromStdString(source));
    if (url.isLocalFile())
        return url.toLocalFile().toStdString();
    return source;
}

bool HvClipboardPaste::PrepareClipboardForPaste()
{
    const HvClipboardContent content = m_clipboard.Read();
    if (!content.hasHtml)
        return ClipboardImageFilesToHtml(content);

    // HTML from other programs on this system has no fragment markers: it is one whole fragment.
    const std::string& html = content.html;
    std::string fragment = html;
    if (const size_t start = html.find(kStartFragment); start != std::string::npos) {
        const size_t begin = start + kStartFragment.size();
        const size_t end = html.find(kEndFragment, begin);
        if (end == std::string::npos)
            return false;
        fragment = html.substr(begin, end - begin);
    }

    bool changed = false;
    // Tags are searched in the whole HTML, but the replacements go into the fragment; tag + 5
    // steps past "<img " to look for the next tag.
    for (size_t tag = html.find("<img "); tag != std::string::npos; tag = html.find("<img ", tag + 5)) {
        const size_t attribute = html.find("src=\"", tag);
        if (attribute == std::string::npos)
            continue;
        // begin skips the 5 characters of src="; a source longer than 255 characters, say 300,
        // ends the whole call with false before anything is written.
        const size_t begin = attribute + 5;
        const size_t end = html.find('"', begin);
        // A source that cannot be read leaves the whole clipboard as it was.
        if (end == std::string::npos || end - begin > kMaxSourceLength)
            return false;
        const std::string source = html.substr(begin, end - begin);
        const std::string path = ImageSourcePath(source);
        // Remote and missing sources stay as they are: an http URL passes through ImageSourcePath
        // unchanged and is never found as a local file.
        if (path.empty() || !QFileInfo::exists(QString::fromStdString(path)))
            continue;
        const std::string base64 = LoadImageAsBase64(path);
        if (base64.empty())
            continue;
        // Every occurrence of the source text is replaced, so one image used twice is filled in at
        // both places by the first replacement.
        fragment = ReplaceAll(fragment, source, std::string(kDataUrlPrefix) + base64);
        changed = true;
    }
    if (changed)
        SetClipboardHtml(fragment, content);
    return changed;
}

bool HvClipboardPaste::ClipboardImageFilesToHtml(const HvClipboardContent& content)
{
    if (content.uris.empty())
        return false;
    std::string html;
    for (const std::string& uri : content.uris) {
        const QUrl url(QString::fromStdString(uri));
        if (!url.isLocalFile())
            continue;
        const std::string path = url.toLocalFile().toStdString();
        if (QFileInfo(QString::fromStdString(path)).isDir() || !IsPastedImageExtension(path))
            continue;
        const std::string base64 = LoadImageAsBase64(path);
        if (!base64.empty())
            html += "<br/><img src=\"" + std::string(kDataUrlPrefix) + base64 + "\"/>&nbsp;";
    }
    // Any one image tag is far longer than 10 characters, so this writes whenever at least one
    // image loaded; true is returned either way.
    if (html.size() > 10)
        SetClipboardHtml(html, content);
    return true;
}

// Write replaces the whole clipboard, so only the new HTML document, the old text and the old file
// list remain afterwards.
void HvClipboardPaste::SetClipboardHtml(const std::string& fragment, const HvClipboardContent& keep)
{
    HvClipboardContent content;
    content.hasHtml = true;
    content.html = ClipboardHtmlDocument(fragment);
    content.hasText = keep.hasText;
    content.text = keep.text;
    content.uris = keep.uris;
    m_clipboard.Write(content);
}
