#include "platform/shared_library.h"

#include <dlfcn.h>

namespace {

class DlopenLibrary final : public ISharedLibrary {
public:
    explicit DlopenLibrary(void* handle) : m_handle(handle) {}
    DlopenLibrary(const DlopenLibrary&) = delete;
    DlopenLibrary& operator=(const DlopenLibrary&) = delete;
    ~DlopenLibrary() override { ::dlclose(m_handle); }

    void* Symbol(const char* name) const override { return ::dlsym(m_handle, name); }

private:
    void* m_handle;
};

} // namespace

std::unique_ptr<ISharedLibrary> DlopenLibraryLoader::Open(const std::string& path, LibraryUnload unload)
{
    // Local binding: two libraries exporting the same names (a vendor's and its simulator) never
    // resolve into each other.
    const int keep = unload == LibraryUnload::Never ? RTLD_NODELETE : 0;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | keep);
    if (!handle)
        return nullptr;
    return std::make_unique<DlopenLibrary>(handle);
}
