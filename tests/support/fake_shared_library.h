#pragma once
// Test double: libraries made of the test's own functions, by path, and the paths asked for.

#include <map>
#include <string>
#include <vector>

#include "platform/shared_library.h"

class FakeSharedLibraryLoader final : public ISharedLibraryLoader {
public:
    using Symbols = std::map<std::string, void*>;

    std::unique_ptr<ISharedLibrary> Open(const std::string& path, LibraryUnload) override
    {
        opened.push_back(path);
        const auto found = libraries.find(path);
        if (found == libraries.end())
            return nullptr;
        return std::make_unique<Library>(found->second);
    }

    // What each path holds; a path that is not here cannot be loaded.
    std::map<std::string, Symbols> libraries;
    std::vector<std::string> opened;

private:
    class Library final : public ISharedLibrary {
    public:
        explicit Library(Symbols symbols) : m_symbols(std::move(symbols)) {}
        void* Symbol(const char* name) const override
        {
            const auto found = m_symbols.find(name);
            return found == m_symbols.end() ? nullptr : found->second;
        }

    private:
        Symbols m_symbols;
    };
};
