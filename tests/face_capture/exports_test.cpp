// The library as the client loads it shows one dynamic symbol, captureFace: nothing of the code
// linked into it (its dialog, camera, helpers) can clash with the program's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace {

// The defined dynamic symbols of `library`, as nm lists them.
std::set<std::string> DefinedDynamicSymbols(const std::string& library)
{
    std::set<std::string> symbols;
    const std::string command = "nm -D --defined-only --format=just-symbols '" + library + "'";
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> nm(::popen(command.c_str(), "r"), ::pclose);
    if (!nm)
        return symbols;
    char line[4096];
    while (std::fgets(line, sizeof line, nm.get())) {
        std::string symbol(line);
        while (!symbol.empty() && (symbol.back() == '\n' || symbol.back() == '\r'))
            symbol.pop_back();
        if (!symbol.empty())
            symbols.insert(symbol);
    }
    return symbols;
}

TEST(FaceCaptureLibrary, ExportsCaptureFaceAlone)
{
    for (const char* library : {HV_FACE_CAPTURE_LIBRARY, HV_FACE_CAPTURE_ON_VIDEO})
        EXPECT_EQ(DefinedDynamicSymbols(library), std::set<std::string>{"captureFace"}) << library;
}

} // namespace
