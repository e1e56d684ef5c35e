/*
 * Both directions go through the shared encoding helpers, with UTF-8 as the narrow side.
 */
#include "office/hv_office_text.h"

#include "common/hv_encoding.h"

std::u16string ToUtf16(std::string_view utf8)
{
    return AnsiToWide(utf8, "UTF-8");
}

std::string ToUtf8(std::u16string_view utf16)
{
    return WideToOem(utf16, "UTF-8");
}
