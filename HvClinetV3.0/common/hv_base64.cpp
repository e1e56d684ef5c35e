#include "common/hv_base64.h"

#include <array>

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

// Writes the encoding of one group of 1 to 3 bytes, padded to four characters, at `out`.
void EncodeGroup(const unsigned char* b, size_t n, char* out)
{
    out[0] = kAlphabet[b[0] >> 2];
    out[1] = kAlphabet[((b[0] & 3) << 4) | (n > 1 ? b[1] >> 4 : 0)];
    out[2] = n > 1 ? kAlphabet[((b[1] & 15) << 2) | (n > 2 ? b[2] >> 6 : 0)] : '=';
    out[3] = n > 2 ? kAlphabet[b[2] & 63] : '=';
}

// Appends the encoding of `length` bytes to `out`.
void AppendEncoded(const unsigned char* data, size_t length, std::string& out)
{
    size_t at = out.size();
    out.resize(at + (length + 2) / 3 * 4);
    char* o = out.data() + at;
    size_t i = 0;
    for (; i + 3 <= length; i += 3, o += 4) {
        const unsigned char* b = data + i;
        o[0] = kAlphabet[b[0] >> 2];
        o[1] = kAlphabet[((b[0] & 3) << 4) | (b[1] >> 4)];
        o[2] = kAlphabet[((b[1] & 15) << 2) | (b[2] >> 6)];
        o[3] = kAlphabet[b[2] & 63];
    }
    if (i < length)
        EncodeGroup(data + i, length - i, o);
}

} // namespace

void Base64Encode(const unsigned char* data, std::uint32_t length, std::string& out)
{
    out.clear();
    AppendEncoded(data, length, out);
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
