/*
 * Tests HvCefResourceHandler, which serves a byte body. The static MimeTypeForExtension picks a
 * content type by extension, and an instance built with the same extension must report that type.
 * A run of read calls hands out the body in pieces until it returns 0, and ProcessRequest starts
 * the reading again from the first byte.
 */
#include <gtest/gtest.h>

#include "browser/hv_cef_resource_handler.h"

namespace {

struct MimeCase {
    const char* extension;
    const char* mimeType;
};

class MimeTable : public testing::TestWithParam<MimeCase> {};

TEST_P(MimeTable, ChoosesTheTypeByExactExtension)
{
    // The static lookup and the type a handler built with that extension reports must agree for
    // every row.
    EXPECT_STREQ(HvCefResourceHandler::MimeTypeForExtension(GetParam().extension), GetParam().mimeType);
    HvCefResourceHandler handler(QByteArray("x"), GetParam().extension);
    EXPECT_EQ(handler.MimeType(), QByteArray(GetParam().mimeType));
}

// Matching is exact and case-sensitive. ".HTML", "html" without its dot, ".json" and the empty
// text all fall back to application/octet-stream. ".htm" maps to text/htm, not to the text/html of
// ".html".
INSTANTIATE_TEST_SUITE_P(
    Cases, MimeTable,
    testing::Values(MimeCase{".js", "application/javascript"}, MimeCase{".css", "text/css"},
                    MimeCase{".gif", "image/gif"}, MimeCase{".png", "image/png"}, MimeCase{".jpg", "image/jpeg"},
                    MimeCase{".jpeg", "image/jpeg"}, MimeCase{".ico", "image/x-icon"}, MimeCase{".html", "text/html"},
                    MimeCase{".htm", "text/htm"}, MimeCase{".ttf", "application/x-font-truetype"},
                    MimeCase{".woff", "application/x-font-woff"}, MimeCase{".woff2", "application/x-font-woff2"},
                    MimeCase{".svg", "image/svg+xml"}, MimeCase{".otf", "application/x-font-opentype"},
                    MimeCase{".eot", "application/vnd.ms-fontobject"}, MimeCase{".HTML", "application/octet-stream"},
                    MimeCase{"html", "application/octet-stream"}, MimeCase{".json", "application/octet-stream"},
                    MimeCase{"", "application/octet-stream"}));

TEST(HvCefResourceHandler, DeliversTheBodyInReadSizedPiecesThenEnds)
{
    QByteArray body(10000, '\0');
    // Multiplying by 7 and cutting to a char gives a spread of byte values that includes 0, so a
    // copy that stopped at a zero byte would show up.
    for (int i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i * 7);
    HvCefResourceHandler handler(body, ".js");
    EXPECT_EQ(handler.size(), 10000);

    QByteArray received;
    char buffer[4096];
    std::vector<qint64> pieces;
    for (qint64 n; (n = handler.read(buffer, sizeof buffer)) > 0;) {
        pieces.push_back(n);
        received.append(buffer, n);
    }
    // 10000 bytes through a 4096-byte buffer: two full reads, then the 1808 that remain (10000 - 2
    // * 4096).
    EXPECT_EQ(pieces, (std::vector<qint64>{4096, 4096, 1808}));
    EXPECT_EQ(received, body);
    // Once the body is used up, further reads keep returning 0 instead of failing.
    EXPECT_EQ(handler.read(buffer, sizeof buffer), 0) << "complete";
    EXPECT_TRUE(handler.atEnd());
}

TEST(HvCefResourceHandler, ProcessRequestStartsAgainAtTheBeginning)
{
    HvCefResourceHandler handler(QByteArray("abcdef"), ".txt");
    char buffer[4];
    ASSERT_EQ(handler.read(buffer, 4), 4);
    // The handler rewinds to the first byte, so the next read returns "abcd" again instead of the
    // remaining "ef".
    handler.ProcessRequest();
    ASSERT_EQ(handler.read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
}

TEST(HvCefResourceHandler, EmptyBodyEndsAtTheFirstRead)
{
    // An empty body gives 0 on the first read and reports the end at once.
    HvCefResourceHandler handler(QByteArray(), ".html");
    char buffer[16];
    EXPECT_EQ(handler.read(buffer, sizeof buffer), 0);
    EXPECT_TRUE(handler.atEnd());
}

} // namespace
