#include "common/hv_js_escape.h"

std::string EscapeJsString(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 8 + 2);
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        switch (c) {
        case '\\': out += "\\\\"; continue;
        case '"': out += "\\\""; continue;
        case '\'': out += "\\'"; continue;
        case '\r': out += "\\r"; continue;
        case '\n': out += "\\n"; continue;
        // "<" as an escape keeps "</script>" and "<!--" out of scripts that sit inside HTML.
        case '<': out += "\\x3C"; continue;
        default: break;
        }
        // U+2028 and U+2029 (E2 80 A8/A9) end a line inside older script parsers and in JSON-as-script.
        if (static_cast<unsigned char>(c) == 0xE2 && i + 2 < utf8.size() &&
            static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(utf8[i + 2]) == 0xA8 || static_cast<unsigned char>(utf8[i + 2]) == 0xA9)) {
            out += static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
            continue;
        }
        out += c;
    }
    return out;
}

std::string QuoteJsString(std::string_view utf8)
{
    return '"' + EscapeJsString(utf8) + '"';
}
