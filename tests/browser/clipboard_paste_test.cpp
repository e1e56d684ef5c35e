/*
 * Tests HvClipboardPaste against a clipboard kept in memory. Each test fills FakeClipboard's
 * content, calls PrepareClipboardForPaste, and then checks three things: the return value, how
 * many times the clipboard was written, and the HTML it now holds. The fixture draws real image
 * files into a temporary folder. The data URLs found in the result are base64-decoded so their
 * first bytes can be checked: FF D8 for JPEG, "PNG" from offset 1 for PNG. ImageSourcePath is
 * tested on its own for turning file URLs into local paths.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include "browser/hv_clipboard_paste.h"
#include "common/hv_base64.h"

namespace {

// Keeps the clipboard in memory; writes counts each Write, so a test can tell whether the paste
// preparation rewrote the clipboard or left it as it was.
class FakeClipboard final : public IHvClipboard {
public:
    HvClipboardContent Read() const override { return content; }
    void Write(const HvClipboardContent& c) override
    {
        content = c;
        ++writes;
    }
    HvClipboardContent content;
    int writes = 0;
};

class ClipboardPaste : public ::testing::Test {
protected:
    // Draws a red picture of width by height and saves it into the temporary folder in `format`. A
    // failed save marks the test failed but still returns the path.
    std::string Image(QAnyStringView name, const char* format, int width = 40, int height = 30)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = dir.path() + u'/' + name.toString();
        EXPECT_TRUE(image.save(path, format));
        return path.toStdString();
    }
    // FullyEncoded percent-encodes the space, so "b first.JPG" appears in the URI list as
    // .../b%20first.JPG, which the paste side has to decode.
    static std::string FileUrl(const std::string& path)
    {
        return QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString();
    }
    // Returns the raw bytes, so a test can compare the signature at the start of the image.
    static std::string Decoded(const std::string& base64)
    {
        std::string bytes;
        Base64Decode(base64, bytes);
        return bytes;
    }
    // The base64 texts of the data URLs in `html`, in order.
    static std::vector<std::string> DataUrls(const std::string& html)
    {
        std::vector<std::string> found;
        const std::string prefix = "data:image/jpg;base64,";
        // Each search restarts one past the last match. The text runs from the end of the prefix
        // to the next double quote; with no quote after it, find gives npos and substr takes the
        // rest. For example, `src="data:image/jpg;base64,AAAA"` yields "AAAA". The type text is
        // image/jpg even where the bytes are PNG, as the tests below check.
        for (size_t at = html.find(prefix); at != std::string::npos; at = html.find(prefix, at + 1)) {
            const size_t begin = at + prefix.size();
            found.push_back(html.substr(begin, html.find('"', begin) - begin));
        }
        return found;
    }

    // paste is built from clipboard, so clipboard has to stay declared before paste: members are
    // constructed in declaration order.
    QTemporaryDir dir;
    FakeClipboard clipboard;
    HvClipboardPaste paste{clipboard};
};

// Plain text with neither HTML nor URIs: nothing to prepare, so false and no write.
TEST_F(ClipboardPaste, TextAloneIsLeftAsItIs)
{
    clipboard.content.hasText = true;
    clipboard.content.text = "hello";
    EXPECT_FALSE(paste.PrepareClipboardForPaste());
    EXPECT_EQ(clipboard.writes, 0);
}

// Of five URIs only the two image files become img tags. They follow the list order, not the name
// order: "b first" comes first. The folder named folder.png, the text file and the https URL are
// passed over. The JPG keeps JPEG bytes and the PNG keeps PNG bytes. Each tag has <br/> before it
// and &nbsp; after it, inside the StartFragment header.
TEST_F(ClipboardPaste, CopiedImageFilesBecomeImageTagsInListOrder)
{
    const std::string first = Image("b first.JPG", "JPG");
    const std::string second = Image("a second.png", "PNG");
    QDir(dir.path()).mkdir(QStringLiteral("folder.png"));
    QFile text(dir.path() + QStringLiteral("/notes.txt"));
    text.open(QIODevice::WriteOnly);
    text.write("x");
    text.close();
    clipboard.content.uris = {FileUrl(first), FileUrl(dir.path().toStdString() + "/folder.png"),
                              FileUrl(dir.path().toStdString() + "/notes.txt"), "https://example.com/c.png",
                              FileUrl(second)};
    clipboard.content.hasText = true;
    clipboard.content.text = "b first.JPG a second.png";

    EXPECT_TRUE(paste.PrepareClipboardForPaste());
    ASSERT_EQ(clipboard.writes, 1);
    const HvClipboardContent& now = clipboard.content;
    ASSERT_TRUE(now.hasHtml);
    const std::vector<std::string> images = DataUrls(now.html);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(Decoded(images[0]).substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(Decoded(images[1]).substr(1, 3), "PNG");
    EXPECT_NE(now.html.find("<br/><img src=\"data:image/jpg;base64,"), std::string::npos);
    EXPECT_NE(now.html.find("\"/>&nbsp;"), std::string::npos);
    EXPECT_EQ(now.html.rfind("<html><body>\r\n<!--StartFragment-->\r\n<br/><img", 0), 0u);
    // The file list and the text stay beside the HTML.
    EXPECT_EQ(now.uris.size(), 5u);
    EXPECT_EQ(now.text, "b first.JPG a second.png");
}

// A URI list with no image still counts as handled (true), yet the clipboard is not rewritten.
TEST_F(ClipboardPaste, FilesWithoutImagesLeaveTheClipboardButCount)
{
    QDir(dir.path()).mkdir(QStringLiteral("only-a-folder"));
    clipboard.content.uris = {FileUrl(dir.path().toStdString() + "/only-a-folder")};
    EXPECT_TRUE(paste.PrepareClipboardForPaste());
    EXPECT_EQ(clipboard.writes, 0);
}

// Local img sources, given as a file URL or a bare path, are replaced with data URLs, and a remote
// source stays. The four tags give three data URLs. The repeated PNG URL yields the same base64
// both times, and the text is kept.
TEST_F(ClipboardPaste, ImageTagsOfCopiedHtmlGetTheFileContent)
{
    const std::string png = Image("pic 1.png", "PNG");
    const std::string bmp = Image("pic2.bmp", "BMP");
    const std::string pngUrl = FileUrl(png);
    clipboard.content.hasHtml = true;
    clipboard.content.html = "<meta charset='utf-8'><p>a<img src=\"" + pngUrl + "\" alt=x>b<img class=\"c\" src=\"" +
                             bmp + "\"><img src=\"https://example.com/remote.png\"><img src=\"" + pngUrl + "\"></p>";
    clipboard.content.hasText = true;
    clipboard.content.text = "ab";

    EXPECT_TRUE(paste.PrepareClipboardForPaste());
    ASSERT_EQ(clipboard.writes, 1);
    const std::string& html = clipboard.content.html;
    EXPECT_EQ(html.find(pngUrl), std::string::npos);
    EXPECT_EQ(html.find(bmp), std::string::npos);
    EXPECT_NE(html.find("https://example.com/remote.png"), std::string::npos);
    const std::vector<std::string> images = DataUrls(html);
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(Decoded(images[0]).substr(1, 3), "PNG");
    EXPECT_EQ(Decoded(images[1]).substr(0, 2), "\xFF\xD8"); // the BMP arrives as JPEG
    EXPECT_EQ(images[2], images[0]);
    EXPECT_EQ(clipboard.content.text, "ab");
}

// ClipboardHtmlDocument wraps the fragment in StartFragment/EndFragment markers. After the
// rewrite, only what lay between them is kept and wrapped again, which leaves an extra CRLF on
// each side of the img tag.
TEST_F(ClipboardPaste, OnlyTheMarkedFragmentIsKept)
{
    const std::string png = Image("p.png", "PNG");
    clipboard.content.hasHtml = true;
    clipboard.content.html = ClipboardHtmlDocument("<img src=\"" + png + "\">");
    EXPECT_TRUE(paste.PrepareClipboardForPaste());
    const std::string& html = clipboard.content.html;
    EXPECT_EQ(html.rfind("<html><body>\r\n<!--StartFragment-->\r\n\r\n<img src=\"data:image/jpg;base64,", 0), 0u)
        << html;
    const std::string end = "\">\r\n\r\n<!--EndFragment-->\r\n</body>\r\n</html>";
    ASSERT_GT(html.size(), end.size());
    EXPECT_EQ(html.substr(html.size() - end.size()), end);
}

// Each case must return false with writes still 0: one bad source spoils the whole paste.
TEST_F(ClipboardPaste, UnreadableOrUnusableSourcesLeaveTheClipboard)
{
    const std::string png = Image("p.png", "PNG");
    // "/" plus 255 'x' is 256 bytes, one past the 255-byte limit.
    const std::string longPath = "/" + std::string(255, 'x');
    const std::string cases[] = {
        // A source longer than 255 bytes stops everything, also the image before it.
        "<img src=\"" + png + "\"><img src=\"" + longPath + "\">",
        // No closing quote.
        "<img src=\"" + png,
        // Missing files and remote pictures are not files.
        "<img src=\"/no/such/file.png\"><img src=\"http://example.com/p.png\"><img alt=\"src\">",
        // A marker without its end.
        "<!--StartFragment--><img src=\"" + png + "\">",
        // Not an image file.
        "<img src=\"" + dir.path().toStdString() + "\">",
    };
    for (const std::string& html : cases) {
        clipboard.content.hasHtml = true;
        clipboard.content.html = html;
        EXPECT_FALSE(paste.PrepareClipboardForPaste()) << html;
        EXPECT_EQ(clipboard.writes, 0) << html;
    }
}

// Percent-escapes of file URLs are decoded, multibyte UTF-8 included. A plain path and an http URL
// come back unchanged.
TEST(ImageSourcePath, DecodesFileUrls)
{
    EXPECT_EQ(ImageSourcePath("file:///home/u/a%20b/%E5%9B%BE.png"), "/home/u/a b/图.png");
    EXPECT_EQ(ImageSourcePath("/home/u/a.png"), "/home/u/a.png");
    EXPECT_EQ(ImageSourcePath("http://x/a.png"), "http://x/a.png");
}

} // namespace
