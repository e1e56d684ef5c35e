#pragma once
// Base64 (RFC 4648 section 4 alphabet, '=' padding, no line breaks in output).

#include <cstdint>
#include <cstdio>
#include <string>

void Base64Encode(const unsigned char* data, std::uint32_t length, std::string& out);
// Encodes everything `file` yields from its current position to its end.
void Base64EncodeFile(std::FILE* file, std::string& out);
// Line breaks are skipped between groups of four; decoding goes on past padding, so texts written
// one after another decode as the concatenation of their bytes. A short final group decodes the
// characters it has and never reads past the end.
void Base64Decode(const std::string& in, std::string& out);
