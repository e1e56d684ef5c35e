/*
 * Checks HvMd5 against the RFC 1321 test vectors and against OpenSSL's EVP MD5 as a reference. The
 * tests cover every message length from 0 to 130, updates fed in pieces of various sizes, repeated
 * reads of the digest, and Init starting a fresh message.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "common/hv_md5.h"

namespace {

// Reference digest from one-shot EVP_Digest, rendered as lowercase hex with the high nibble first
// to match HexDigest's text.
std::string OpenSslMd5(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

TEST(HvMd5, Rfc1321Suite)
{
    const std::pair<const char*, const char*> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : suite)
        EXPECT_EQ(HvMd5::Of(text), digest) << text;
}

TEST(HvMd5, EveryLengthUpTo130MatchesOpenSsl)
{
    std::string text;
    // Lengths 0 to 130 cross the 56-byte point, where the length field no longer fits in the first
    // 64-byte block, as well as 64 and two full blocks.
    for (int length = 0; length <= 130; ++length) {
        EXPECT_EQ(HvMd5::Of(text), OpenSslMd5(text)) << length;
        // Every third byte has the high bit set, so bytes above 0x7F are hashed too; at length 3,
        // for example, the byte appended is 'd' + 0x80.
        text += static_cast<char>('a' + length % 26 + (length % 3 == 0 ? 0x80 : 0));
    }
}

TEST(HvMd5, UpdatesInPiecesGiveTheWholeDigestAndDigestIsStable)
{
    const std::string text(1000, 'q');
    // The piece sizes straddle the 64-byte block: single bytes, 7, one less than a block, exactly
    // a block, one more, and nearly the whole text.
    for (std::uint32_t piece : {1u, 7u, 63u, 64u, 65u, 999u}) {
        HvMd5 md5;
        for (std::uint32_t at = 0; at < text.size(); at += piece)
            md5.Update(text.data() + at, std::min<std::uint32_t>(piece, static_cast<std::uint32_t>(text.size()) - at));
        const std::string first = md5.HexDigest();
        EXPECT_EQ(first, OpenSslMd5(text)) << piece;
        // A second HexDigest must give the same text, so reading the digest may not disturb the
        // state.
        EXPECT_EQ(md5.HexDigest(), first);
    }
}

TEST(HvMd5, InitStartsAFreshMessage)
{
    HvMd5 md5;
    md5.Update("junk", 4);
    // Init discards "junk", so the result equals the RFC vector for "abc".
    md5.Init();
    md5.Update("abc", 3);
    EXPECT_EQ(md5.HexDigest(), "900150983cd24fb0d6963f7d28e17f72");
}

} // namespace
