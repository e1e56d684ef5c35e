#include "common/hv_base64.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<unsigned char, 256> MakeDecodeTable()
{
    std::array<unsigned char, 256> table{};
    for (unsigned char i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}
constexpr auto kDecode = MakeDecodeTable();

// The alphabet's values, and 0x80 for every other byte ('=', line breaks, foreign characters):
// a group of four alphabet characters takes the straight path, anything else the careful one.
constexpr std::array<unsigned char, 256> MakeFastTable()
{
    std::array<unsigned char, 256> table{};
    for (auto& entry : table)
        entry = 0x80;
    for (unsigned char i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}
constexpr auto kFast = MakeFastTable();

unsigned T(char c)
{
    return kDecode[static_cast<unsigned char>(c)];
}

// Pairs of output characters for every 12-bit value: two table reads a group of three bytes.
using CharPair = std::array<char, 2>;
constexpr std::array<CharPair, 4096> MakePairTable()
{
    std::array<CharPair, 4096> table{};
    for (unsigned i = 0; i < 4096; ++i)
        table[i] = CharPair{kAlphabet[i >> 6], kAlphabet[i & 63]};
    return table;
}
constexpr auto kPairs = MakePairTable();

void PutPair(char* out, std::uint64_t twelveBits)
{
    std::memcpy(out, kPairs[twelveBits & 0xFFF].data(), 2);
}

// Eight bytes at `in`, the first one the most significant.
std::uint64_t LoadBigEndian(const unsigned char* in)
{
    std::uint64_t word;
    std::memcpy(&word, in, sizeof word);
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap64(word);
    return word;
}

// Writes the encoding of one group of 1 to 3 bytes, padded to four characters, at `out`.
void EncodeGroup(const unsigned char* b, size_t n, char* out)
{
    out[0] = kAlphabet[b[0] >> 2];
    out[1] = kAlphabet[((b[0] & 3) << 4) | (n > 1 ? b[1] >> 4 : 0)];
    out[2] = n > 1 ? kAlphabet[((b[1] & 15) << 2) | (n > 2 ? b[2] >> 6 : 0)] : '=';
    out[3] = n > 2 ? kAlphabet[b[2] & 63] : '=';
}

size_t EncodedSize(size_t length)
{
    return (length + 2) / 3 * 4;
}

// Writes the encoding of `length` bytes, EncodedSize(length) characters, at `o`.
void Encode(const unsigned char* data, size_t length, char* o)
{
    size_t i = 0;
    // Six bytes a step out of one eight-byte read, while eight are there to read.
    for (; i + 8 <= length; i += 6, o += 8) {
        const std::uint64_t bits = LoadBigEndian(data + i);
        PutPair(o, bits >> 52);
        PutPair(o + 2, bits >> 40);
        PutPair(o + 4, bits >> 28);
        PutPair(o + 6, bits >> 16);
    }
    for (; i + 3 <= length; i += 3, o += 4) {
        const std::uint64_t bits = (std::uint64_t{data[i]} << 16) | (std::uint64_t{data[i + 1]} << 8) | data[i + 2];
        PutPair(o, bits >> 12);
        PutPair(o + 2, bits);
    }
    if (i < length)
        EncodeGroup(data + i, length - i, o);
}

// Appends the encoding of `length` bytes to `out`.
void AppendEncoded(const unsigned char* data, size_t length, std::string& out)
{
    const size_t at = out.size();
    out.resize(at + EncodedSize(length));
    Encode(data, length, out.data() + at);
}

} // namespace

void Base64Encode(const unsigned char* data, std::uint32_t length, std::string& out)
{
    // Resized in place rather than cleared first: a reused string's characters are overwritten, not
    // zeroed before.
    out.resize(EncodedSize(length));
    Encode(data, length, out.data());
}

void Base64EncodeFile(std::FILE* file, std::string& out)
{
    out.clear();
    // Read whole multiples of three so that every group but the last is complete.
    unsigned char buffer[3 * 16384];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        AppendEncoded(buffer, n, out);
        if (n < sizeof buffer)
            break;
    }
}

void Base64Decode(const std::string& in, std::string& out)
{
    out.clear();
    const size_t n = in.size();
    out.resize(n / 4 * 3 + 3);
    char* o = out.data();
    size_t i = 0;
    while (i < n) {
        if (i + 4 <= n) {
            const auto* g = reinterpret_cast<const unsigned char*>(in.data() + i);
            const unsigned a = kFast[g[0]], b = kFast[g[1]], c = kFast[g[2]], d = kFast[g[3]];
            if (((a | b | c | d) & 0x80) == 0) {
                const unsigned bits = (a << 18) | (b << 12) | (c << 6) | d;
                o[0] = static_cast<char>(bits >> 16);
                o[1] = static_cast<char>(bits >> 8);
                o[2] = static_cast<char>(bits);
                o += 3;
                i += 4;
                continue;
            }
        }
        while (i < n && (in[i] == '\r' || in[i] == '\n'))
            ++i;
        if (i >= n)
            break;
        const size_t have = std::min<size_t>(4, n - i);
        if (have < 2)
            break; // a lone character carries fewer than eight bits
        *o++ = static_cast<char>((T(in[i]) << 2) | ((T(in[i + 1]) >> 4) & 3));
        if (have > 2 && in[i + 2] != '=')
            *o++ = static_cast<char>(((T(in[i + 1]) << 4) | ((T(in[i + 2]) >> 2) & 15)) & 0xFF);
        if (have > 3 && in[i + 3] != '=')
            *o++ = static_cast<char>(((T(in[i + 2]) << 6) + T(in[i + 3])) & 0xFF);
        i += 4;
    }
    out.resize(o - out.data());
}
