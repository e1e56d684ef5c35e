/*
 * Formats byte counts for progress texts. Counts below 1024 are shown as plain bytes. Larger
 * counts use the first unit, from KB upward, in which the value stays below 1000, with the number
 * of decimals chosen for three digits.
 */
#include "common/hv_byte_size.h"

#include <cstdio>

namespace {

// Wide enough for a count in EB scaled by 100.
__extension__ typedef unsigned __int128 Wide;

} // namespace

std::string FormatByteSize(std::int64_t bytes)
{
    // Negative counts also take this branch.
    if (bytes < 1024)
        return std::to_string(bytes) + " 字节";
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    // Widened to 128 bits so that unit * 1000 at EB and count * 100 cannot overflow.
    const auto count = static_cast<Wide>(bytes);
    Wide unit = 1;
    for (const char* name : kUnits) {
        unit *= 1024;
        // EB always formats, so the loop never falls through.
        const bool last = name == kUnits[5];
        // Two decimals below 10 units, one below 100, none below 1000: three significant digits.
        for (int decimals = 2; decimals >= 0; --decimals) {
            const unsigned scale = decimals == 2 ? 100 : decimals == 1 ? 10 : 1;
            // For 1331 bytes in KB: 1331 < 10240, so scaled = 133100/1024 = 129, printed as "1.29
            // KB". For 1024000 bytes, KB fails at every decimal count, so the value moves to MB:
            // 102400000/1048576 = 97, printed as "0.97 MB".
            if (count < unit * (1000 / scale) || last) {
                const auto scaled = static_cast<unsigned long long>(count * scale / unit);
                char text[40];
                if (decimals == 0)
                    std::snprintf(text, sizeof text, "%llu %s", scaled, name);
                else
                    std::snprintf(text, sizeof text, "%llu.%0*llu %s", scaled / scale, decimals, scaled % scale, name);
                return text;
            }
        }
    }
    return {};
}

std::string ProgressText(std::int64_t now, std::int64_t total)
{
    return "进度：" + FormatByteSize(now) + " / " + FormatByteSize(total);
}
