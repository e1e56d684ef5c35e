/*
 * Computes the MD5 digest of a byte stream held in one HvMd5 object. Init sets the four chaining
 * words and zeroes the bit count. Update adds to the 64-bit bit count, runs Transform on each full
 * 64-byte block and keeps a partial block in m_buffer. HexDigest appends the padding and the
 * length through Update, stores the 16-byte digest once and formats it as hexadecimal. Transform
 * folds one block into m_state through 64 unrolled steps in four rounds of 16, and Of runs the
 * whole sequence for one text.
 */
#include "common/hv_md5.h"

#include <cstring>

namespace {

// The 64 additive constants, used in order: step n of Transform adds t[n].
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

// Callers pass only constant shifts between 4 and 23; a shift of 0 would make x >> 32, which C++
// leaves undefined.
inline std::uint32_t RotateLeft(std::uint32_t x, unsigned n)
{
    return (x << n) | (x >> (32 - n));
}

// The round functions, and one step of a round: a = b + ((a + f(b, c, d) + x + t) <<< s).
inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    // Takes each bit from y where x has a 1 and from z where it has a 0, without a branch: with
    // x=1100, y=1010 and z=0110, y^z is 1100, masked by x it stays 1100, and z^1100 gives 1010.
    return z ^ (x & (y ^ z));
}
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return x ^ y ^ z;
}
inline std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return y ^ (x | ~z);
}

// Round is bound at compile time, so each of the 48 Step calls inlines its own function and shift.
template <std::uint32_t (*Round)(std::uint32_t, std::uint32_t, std::uint32_t), unsigned s>
inline void Step(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, std::uint32_t t)
{
    // The newest word b arrives last: everything that does not need it is summed first.
    a = b + RotateLeft(a + (x + t) + Round(b, c, d), s);
}

// A step of the second round, whose function (b & d) | (c & ~d) is the sum of two halves that share
// no bit: the half without b is summed first, so the newest word waits on one AND only.
template <unsigned s>
inline void StepG(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, std::uint32_t t)
{
    a = b + RotateLeft(a + (x + t) + (c & ~d) + (b & d), s);
}

} // namespace

// Also restarts an object that has already produced a digest; the constructor calls it.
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
    // The bit count at entry, turned into bytes and taken mod 64, is the number of bytes already
    // waiting in m_buffer.
    std::uint32_t index = (m_count[0] >> 3) & 63;
    // count << 3 wraps modulo 2^32, so a low-word sum that comes out below the added amount has
    // wrapped and carries one into the high word; the next statement adds the top three bits of
    // count that the shift dropped.
    if ((m_count[0] += count << 3) < (count << 3))
        ++m_count[1];
    m_count[1] += count >> 29;
    m_finalized = false;

    const std::uint32_t partLength = 64 - index;
    std::uint32_t i = 0;
    // Example: with 60 bytes buffered and count 10, partLength is 4, those 4 bytes complete the
    // buffer and it is transformed, no whole 64-byte block remains in the input, and the last 6
    // bytes go to the start of m_buffer.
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
        // The length is captured before padding, because the padding Updates below advance
        // m_count.
        unsigned char bits[8];
        for (int i = 0; i < 8; ++i)
            bits[i] = static_cast<unsigned char>(m_count[i / 4] >> (8 * (i % 4)));
        const std::uint32_t index = (m_count[0] >> 3) & 63;
        // Padding stops 8 bytes short of a block boundary so that the length completes the block,
        // and it is at least one byte: 10 buffered bytes get 46, and 60 get 60, making 120 = 64 +
        // 56.
        const std::uint32_t padLength = index < 56 ? 56 - index : 120 - index;
        // 0x80 followed by zeros; only the first padLength bytes are fed.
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

// An empty text feeds no Update and gives the digest of the empty message.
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
    // Message words are read little-endian; the top byte is cast first because shifting a promoted
    // int by 24 could reach its sign bit.
    for (int i = 0; i < 16; ++i)
        x[i] = block[4 * i] | (block[4 * i + 1] << 8) | (block[4 * i + 2] << 16) |
               (static_cast<std::uint32_t>(block[4 * i + 3]) << 24);
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    const std::uint32_t* t = kSine;

    // The 64 steps written out: with constant shifts and message indices the compiler keeps all
    // four words in registers, which a loop over tables does not allow.
    Step<F, 7>(a, b, c, d, x[0], t[0]);
    Step<F, 12>(d, a, b, c, x[1], t[1]);
    Step<F, 17>(c, d, a, b, x[2], t[2]);
    Step<F, 22>(b, c, d, a, x[3], t[3]);
    Step<F, 7>(a, b, c, d, x[4], t[4]);
    Step<F, 12>(d, a, b, c, x[5], t[5]);
    Step<F, 17>(c, d, a, b, x[6], t[6]);
    Step<F, 22>(b, c, d, a, x[7], t[7]);
    Step<F, 7>(a, b, c, d, x[8], t[8]);
    Step<F, 12>(d, a, b, c, x[9], t[9]);
    Step<F, 17>(c, d, a, b, x[10], t[10]);
    Step<F, 22>(b, c, d, a, x[11], t[11]);
    Step<F, 7>(a, b, c, d, x[12], t[12]);
    Step<F, 12>(d, a, b, c, x[13], t[13]);
    Step<F, 17>(c, d, a, b, x[14], t[14]);
    Step<F, 22>(b, c, d, a, x[15], t[15]);

    StepG<5>(a, b, c, d, x[1], t[16]);
    StepG<9>(d, a, b, c, x[6], t[17]);
    StepG<14>(c, d, a, b, x[11], t[18]);
    StepG<20>(b, c, d, a, x[0], t[19]);
    StepG<5>(a, b, c, d, x[5], t[20]);
    StepG<9>(d, a, b, c, x[10], t[21]);
    StepG<14>(c, d, a, b, x[15], t[22]);
    StepG<20>(b, c, d, a, x[4], t[23]);
    StepG<5>(a, b, c, d, x[9], t[24]);
    StepG<9>(d, a, b, c, x[14], t[25]);
    StepG<14>(c, d, a, b, x[3], t[26]);
    StepG<20>(b, c, d, a, x[8], t[27]);
    StepG<5>(a, b, c, d, x[13], t[28]);
    StepG<9>(d, a, b, c, x[2], t[29]);
    StepG<14>(c, d, a, b, x[7], t[30]);
    StepG<20>(b, c, d, a, x[12], t[31]);

    Step<H, 4>(a, b, c, d, x[5], t[32]);
    Step<H, 11>(d, a, b, c, x[8], t[33]);
    Step<H, 16>(c, d, a, b, x[11], t[34]);
    Step<H, 23>(b, c, d, a, x[14], t[35]);
    Step<H, 4>(a, b, c, d, x[1], t[36]);
    Step<H, 11>(d, a, b, c, x[4], t[37]);
    Step<H, 16>(c, d, a, b, x[7], t[38]);
    Step<H, 23>(b, c, d, a, x[10], t[39]);
    Step<H, 4>(a, b, c, d, x[13], t[40]);
    Step<H, 11>(d, a, b, c, x[0], t[41]);
    Step<H, 16>(c, d, a, b, x[3], t[42]);
    Step<H, 23>(b, c, d, a, x[6], t[43]);
    Step<H, 4>(a, b, c, d, x[9], t[44]);
    Step<H, 11>(d, a, b, c, x[12], t[45]);
    Step<H, 16>(c, d, a, b, x[15], t[46]);
    Step<H, 23>(b, c, d, a, x[2], t[47]);

    Step<I, 6>(a, b, c, d, x[0], t[48]);
    Step<I, 10>(d, a, b, c, x[7], t[49]);
    Step<I, 15>(c, d, a, b, x[14], t[50]);
    Step<I, 21>(b, c, d, a, x[5], t[51]);
    Step<I, 6>(a, b, c, d, x[12], t[52]);
    Step<I, 10>(d, a, b, c, x[3], t[53]);
    Step<I, 15>(c, d, a, b, x[10], t[54]);
    Step<I, 21>(b, c, d, a, x[1], t[55]);
    Step<I, 6>(a, b, c, d, x[8], t[56]);
    Step<I, 10>(d, a, b, c, x[15], t[57]);
    Step<I, 15>(c, d, a, b, x[6], t[58]);
    Step<I, 21>(b, c, d, a, x[13], t[59]);
    Step<I, 6>(a, b, c, d, x[4], t[60]);
    Step<I, 10>(d, a, b, c, x[11], t[61]);
    Step<I, 15>(c, d, a, b, x[2], t[62]);
    Step<I, 21>(b, c, d, a, x[9], t[63]);

    // The block's result is added to the chaining words, not stored over them.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}
