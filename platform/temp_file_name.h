#pragma once
// Temporary file names in the manner of the Windows temp-name call: the first three characters of a
// prefix, a number in upper-case hexadecimal and ".tmp", created empty and exclusively in a folder.

#include <string>

// Creates "<folder>/<prefix up to 3 chars><HEX>.tmp" with O_EXCL, trying further numbers when a
// name is taken. Returns the path, or empty text when the folder is not writable.
std::string CreateTempFileName(const std::string& folder, const std::string& prefix);
