/*
 * Holds an interface id as the four fields of the Windows GUID layout and compares them with
 * defaulted equality. Parse checks the length, the braces and the dash positions, and Hex reads
 * each group's digits in either case. Both are consteval, so a throw in them makes the constant's
 * initializer ill-formed.
 */
#pragma once
// Interface ids in the Windows GUID layout, written as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and
// compared by value. QueryInterface and the connection points look interfaces up by them.

#include <array>
#include <cstdint>
#include <string_view>

struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    bool operator==(const Guid&) const = default;

    // Parses the braced text form at compile time; a malformed text does not compile.
    static consteval Guid Parse(std::string_view text)
    {
        // A valid text has braces at 0 and 37 and dashes at 9, 14, 19 and 24, which leaves groups
        // of 8, 4, 4, 4 and 12 hex digits.
        if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' ||
            text[19] != '-' || text[24] != '-')
            throw "malformed GUID text";
        Guid g;
        g.data1 = static_cast<std::uint32_t>(Hex(text, 1, 8));
        g.data2 = static_cast<std::uint16_t>(Hex(text, 10, 4));
        g.data3 = static_cast<std::uint16_t>(Hex(text, 15, 4));
        g.data4[0] = static_cast<std::uint8_t>(Hex(text, 20, 2));
        g.data4[1] = static_cast<std::uint8_t>(Hex(text, 22, 2));
        // The last group runs from 25 to 36 and gives six bytes of two digits each; for i = 5 it
        // reads text[35] and text[36].
        for (int i = 0; i < 6; ++i)
            g.data4[2 + i] = static_cast<std::uint8_t>(Hex(text, 25 + 2 * i, 2));
        return g;
    }

private:
    static consteval std::uint64_t Hex(std::string_view text, int at, int count)
    {
        std::uint64_t value = 0;
        for (int i = at; i < at + count; ++i) {
            const char c = text[i];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : throw "malformed GUID text";
            // The most significant digit comes first: "C0" gives 12, then 12 * 16 + 0 = 192.
            value = value * 16 + static_cast<std::uint64_t>(digit);
        }
        return value;
    }
};

inline constexpr Guid IID_NULL{};
inline constexpr Guid IID_IUnknown = Guid::Parse("{00000000-0000-0000-C000-000000000046}");
inline constexpr Guid IID_IDispatch = Guid::Parse("{00020400-0000-0000-C000-000000000046}");
inline constexpr Guid IID_IConnectionPointContainer = Guid::Parse("{B196B284-BAB4-101A-B69C-00AA00341D07}");
inline constexpr Guid IID_IConnectionPoint = Guid::Parse("{B196B286-BAB4-101A-B69C-00AA00341D07}");
