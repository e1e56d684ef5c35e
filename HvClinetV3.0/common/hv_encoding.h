#pragma once
// Conversions between the program's code page ("ANSI"/"OEM", CP936 by default), UTF-8 and UTF-16,
// and two small string routines. Stateless; safe on any thread.
//
// Every input is taken up to its first NUL. A character the target code page cannot represent
// becomes '?' and conversion goes on; an invalid input byte sequence becomes '?' likewise.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/hv_build_settings.h"

std::string Utf8ToAnsi(std::string_view utf8, const char* codePage = HvBuildSettings::kCodePage);
std::string AnsiToUtf8(std::string_view ansi, const char* codePage = HvBuildSettings::kCodePage);
std::u16string AnsiToWide(std::string_view ansi, const char* codePage = HvBuildSettings::kCodePage);
std::string WideToOem(std::u16string_view wide, const char* codePage = HvBuildSettings::kCodePage);

// Converts between any two iconv code page names with the rules above.
std::string ConvertCodePage(std::string_view text, const char* from, const char* to);

// ASCII-only case-insensitive prefix test, independent of the locale.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

using HvGuidBytes = std::array<std::uint8_t, 16>;
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": the first 32-bit field, the two 16-bit fields (read
// little-endian from the bytes, as a Windows GUID stores them) and the eight final bytes.
std::string FormatGuid(const HvGuidBytes& guid);
// A new random (version 4) GUID in the form above.
std::string NewGuidString();
