/*
 * Tests the Base64 helpers. Encoding from a memory buffer and from a FILE must give the same text.
 * Decoding handles line breaks, padding in the middle, short final groups and bytes outside the
 * alphabet. Random inputs must agree with the text OpenSSL's EVP_EncodeBlock produces and decode
 * back to the same bytes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <openssl/evp.h>
#include <random>

#include "common/hv_base64.h"

namespace {

std::string Encode(const std::string& bytes)
{
    // Starting from "stale" shows that the output is replaced, not appended to.
    std::string out = "stale";
    Base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), out);
    return out;
}

std::string Decode(const std::string& text)
{
    std::string out = "stale";
    Base64Decode(text, out);
    return out;
}

std::string EncodeThroughFile(const std::string& bytes)
{
    std::FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Rewinding is needed, since after fwrite the file position is at the end and the encoder
    // would read nothing.
    std::rewind(file);
    std::string out = "stale";
    Base64EncodeFile(file, out);
    std::fclose(file);
    return out;
}

TEST(Base64, EncodeTable)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {std::string("\0\xFF\xFE", 3), "AP/+"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Encode(bytes), text);
        EXPECT_EQ(EncodeThroughFile(bytes), text);
    }
    // "abcd" gives a full group plus a padded one, read from a file.
    EXPECT_EQ(EncodeThroughFile("abcd"), "YWJjZA==");
}

TEST(Base64, DecodeTable)
{
    const std::pair<std::string, std::string> cases[] = {
        {"YWJj", "abc"},
        {"YWI=", "ab"},
        {"YQ==", "a"},
        {"", ""},
        {"YWJj\r\nYWJj", "abcabc"}, // line breaks between groups
        {"\r\nYWJj\n", "abc"},
        {"YQ==YWI=", "aab"}, // concatenated padded texts
        {"YW\nJj", "a`\t"},  // a break inside a group decodes as value 0 and shifts the rest
        {"YWJ", "ab"},
        {"YW", "a"},
        {"Y", ""}, // short final groups never read past the end
    };
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(Decode(text), bytes) << text;
}

TEST(Base64, HighBytesDecodeAsZeroWithoutOverrun)
{
    // Each byte outside the alphabet counts as 0, so four of them give three zero bytes and the
    // decoder reads nothing past the input.
    EXPECT_EQ(Decode("\xFF\xFF\xFF\xFF"), std::string(3, '\0'));
}

TEST(Base64, RoundTripAgainstOpenSsl)
{
    // A fixed seed gives the same bytes on every run, so a failing length can be reproduced.
    std::mt19937 random(7);
    // Every length around the step from eight-byte reads to single groups, and long ones.
    for (size_t length : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 57u, 1000u, 65537u}) {
        std::string bytes(length, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        // EVP_EncodeBlock writes 4 characters per started 3-byte group plus a NUL; for length 10
        // that is 4 * 4 + 1 = 17 bytes. The resize to its return value drops the NUL.
        std::string expected(4 * ((length + 2) / 3) + 1, '\0');
        const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(expected.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(length));
        expected.resize(n);
        EXPECT_EQ(Encode(bytes), expected) << length;
        EXPECT_EQ(EncodeThroughFile(bytes), expected) << length;
        // Decoding OpenSSL's text must give back the original random bytes.
        EXPECT_EQ(Decode(expected), bytes) << length;
    }
}

} // namespace
