#pragma once
// Whole files read and written as bytes by the tests.

#include <filesystem>
#include <string>

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// Replaces the file's content with `bytes`; false when it cannot be written.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes);
// What a shell command writes to its standard output; empty when it cannot be started.
std::string CommandOutput(const std::string& command);
