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

// Whether a library leaves the process when its ISharedLibrary goes. A library whose code other
// parts may still reference afterwards (a dialog's classes that Qt keeps) is never unloaded.
enum class LibraryUnload { OnRelease, Never };

class ISharedLibraryLoader {
public:
    virtual ~ISharedLibraryLoader() = default;
    // The library at `path` with all its symbols bound; nullptr when it cannot be loaded.
    virtual std::unique_ptr<ISharedLibrary> Open(const std::string& path, LibraryUnload unload) = 0;
};

class DlopenLibraryLoader final : public ISharedLibraryLoader {
public:
    std::unique_ptr<ISharedLibrary> Open(const std::string& path, LibraryUnload unload) override;
};
