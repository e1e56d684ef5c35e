#include "common/hv_md5.h"

#include <cstring>

namespace {

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr unsigned kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

inline std::uint32_t RotateLeft(std::uint32_t x, unsigned n)
{
    return (x << n) | (x >> (32 - n));
}

} // namespace

void HvMd5::Init()
{
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    m_count[0] = m_count[1] = 0;
    m_finalized = false;
}

void HvMd5::Update(const void* data, std::uint32_t count)
{
    const auto* input = static_cast<const unsigned char*>(data);
    std::uint32_t index = (m_count[0] >> 3) & 63;
    if ((m_count[0] += count << 3) < (count << 3))
        ++m_count[1];
    m_count[1] += count >> 29;
    m_finalized = false;

    const std::uint32_t partLength = 64 - index;
    std::uint32_t i = 0;
    if (count >= partLength) {
        std::memcpy(m_buffer + index, input, partLength);
        Transform(m_buffer);
        for (i = partLength; i + 63 < count; i += 64)
            Transform(input + i);
        index = 0;
    }
    std::memcpy(m_buffer + index, input + i, count - i);
}

std::string HvMd5::HexDigest()
{
    if (!m_finalized) {
        unsigned char bits[8];
        for (int i = 0; i < 8; ++i)
            bits[i] = static_cast<unsigned char>(m_count[i / 4] >> (8 * (i % 4)));
        const std::uint32_t index = (m_count[0] >> 3) & 63;
        const std::uint32_t padLength = index < 56 ? 56 - index : 120 - index;
        static const unsigned char kPadding[64] = {0x80};
        Update(kPadding, padLength);
        Update(bits, 8);
        for (int i = 0; i < 16; ++i)
            m_digest[i] = static_cast<unsigned char>(m_state[i / 4] >> (8 * (i % 4)));
        m_finalized = true;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex(32, '0');
    for (int i = 0; i < 16; ++i) {
        hex[2 * i] = kHex[m_digest[i] >> 4];
        hex[2 * i + 1] = kHex[m_digest[i] & 15];
    }
    return hex;
}

std::string HvMd5::Of(std::string_view text)
{
    HvMd5 md5;
    // Update takes a 32-bit count: feed very large texts in slices.
    constexpr size_t kSlice = 1u << 30;
    for (size_t at = 0; at < text.size(); at += kSlice)
        md5.Update(text.data() + at, static_cast<std::uint32_t>(std::min(kSlice, text.size() - at)));
    return md5.HexDigest();
}

void HvMd5::Transform(const unsigned char block[64])
{
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = block[4 * i] | (block[4 * i + 1] << 8) | (block[4 * i + 2] << 16) |
               (static_cast<std::uint32_t>(block[4 * i + 3]) << 24);
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (unsigned i = 0; i < 64; ++i) {
        std::uint32_t f;
        unsigned g;
        switch (i / 16) {
        case 0: f = (b & c) | (~b & d); g = i; break;
        case 1: f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
        }
        const std::uint32_t next = d;
        d = c;
        c = b;
        b = b + RotateLeft(a + f + kSine[i] + x[g], kShift[i]);
        a = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}
