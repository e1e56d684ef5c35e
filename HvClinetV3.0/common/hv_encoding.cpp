#include "common/hv_encoding.h"

#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <random>

namespace {

std::string_view UpToNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

// RAII over one iconv conversion descriptor.
class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~IconvHandle()
    {
        if (valid())
            iconv_close(m_cd);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Runs one conversion, growing the output as needed. On an input sequence that cannot be
// converted, appends `replacement` and skips `skip` input bytes (the source's code unit: 1 for a
// byte-oriented source, 2 for UTF-16, 4 for UTF-32). Returns false only when the code pages are unknown.
bool RunIconv(std::string_view input, const char* from, const char* to, std::string_view replacement, size_t skip,
              std::string& out)
{
    IconvHandle cd(to, from);
    if (!cd.valid())
        return false;
    out.clear();
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr - buffer);
        if (rc != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        out.append(replacement);
        if (errno == EINVAL)
            break; // a sequence cut off at the end of the input
        // EILSEQ: cannot be represented in the target, or invalid in the source.
        const size_t step = std::min(skip, inLeft);
        in += step;
        inLeft -= step;
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft); // flush any shift state
    out.append(buffer, outPtr - buffer);
    return true;
}

// Converts all of `text`, NULs included. `unit` is the size of the source's code unit: an invalid
// unit is skipped whole, so that the rest stays in step.
std::string ConvertBytes(std::string_view text, const char* from, const char* to, size_t unit = 1)
{
    if (text.empty())
        return {};
    // Decode to UTF-32 first so that an unrepresentable character is skipped exactly by one
    // code point when encoding; the question mark is written in the target code page.
    std::string utf32;
    static constexpr char32_t kQuestion = U'?';
    const std::string_view questionUtf32(reinterpret_cast<const char*>(&kQuestion), 4);
    if (!RunIconv(text, from, "UTF-32LE", questionUtf32, unit, utf32))
        return {};
    std::string question;
    if (!RunIconv("?", "ASCII", to, "", 1, question))
        return {};
    std::string out;
    if (!RunIconv(utf32, "UTF-32LE", to, question, 4, out))
        return {};
    return out;
}

} // namespace

std::string ConvertCodePage(std::string_view text, const char* from, const char* to)
{
    return ConvertBytes(UpToNul(text), from, to);
}

std::string Utf8ToAnsi(std::string_view utf8, const char* codePage)
{
    return ConvertCodePage(utf8, "UTF-8", codePage);
}

std::string AnsiToUtf8(std::string_view ansi, const char* codePage)
{
    return ConvertCodePage(ansi, codePage, "UTF-8");
}

std::u16string AnsiToWide(std::string_view ansi, const char* codePage)
{
    const std::string bytes = ConvertCodePage(ansi, codePage, "UTF-16LE");
    std::u16string wide(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return wide;
}

std::string WideToOem(std::u16string_view wide, const char* codePage)
{
    wide = wide.substr(0, wide.find(u'\0'));
    std::string bytes;
    bytes.reserve(wide.size() * 2);
    for (char16_t unit : wide) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return ConvertBytes(bytes, "UTF-16LE", codePage, sizeof(char16_t));
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    const auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (lower(text[i]) != lower(prefix[i]))
            return false;
    }
    return true;
}

std::string FormatGuid(const HvGuidBytes& g)
{
    const unsigned long data1 = g[0] | (g[1] << 8) | (g[2] << 16) | (static_cast<unsigned long>(g[3]) << 24);
    const unsigned data2 = g[4] | (g[5] << 8);
    const unsigned data3 = g[6] | (g[7] << 8);
    char text[64];
    std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2, data3, g[8],
                  g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
    return text;
}

std::string NewGuidString()
{
    thread_local std::mt19937_64 engine{std::random_device{}()};
    HvGuidBytes g;
    for (size_t i = 0; i < g.size(); i += 8) {
        const std::uint64_t r = engine();
        for (size_t j = 0; j < 8; ++j)
            g[i + j] = static_cast<std::uint8_t>(r >> (8 * j));
    }
    g[7] = static_cast<std::uint8_t>((g[7] & 0x0F) | 0x40); // version 4 (high nibble of data3)
    g[8] = static_cast<std::uint8_t>((g[8] & 0x3F) | 0x80); // RFC 4122 variant
    return FormatGuid(g);
}
