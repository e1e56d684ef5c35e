#pragma once
// Texts between the program (UTF-8) and automation servers (UTF-16 strings). Any thread.

#include <string>
#include <string_view>

std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);
