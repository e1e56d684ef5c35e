#pragma once
// Shared libraries opened by path at run time and their exported entry points (dlopen, dlsym).
// Any thread; a library stays loaded while its ISharedLibrary lives, and the caller that opened it
// owns it.

#include <memory>
#include <string>

class ISharedLibrary {
public:
    virtual ~ISharedLibrary() = default;
    // The address of the exported `name`; nullptr when the library has none.
    virtual void* Symbol(const char* name) const = 0;
};

class ISharedLibraryLoader {
public:
    virtual ~ISharedLibraryLoader() = default;
    // The library at `path` with all its symbols bound; nullptr when it cannot be loaded.
    virtual std::unique_ptr<ISharedLibrary> Open(const std::string& path) = 0;
};

class DlopenLibraryLoader final : public ISharedLibraryLoader {
public:
    std::unique_ptr<ISharedLibrary> Open(const std::string& path) override;
};
