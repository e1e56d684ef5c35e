/*
 * Bind looks up the six entry points by name and succeeds only when every one is found. BindOne
 * casts each raw symbol to its function pointer type.
 */
#include "services/hv_sdt_api.h"

#include "platform/shared_library.h"

namespace {

template <typename Fn>
bool BindOne(const ISharedLibrary& library, const char* name, Fn& fn)
{
    fn = reinterpret_cast<Fn>(library.Symbol(name));
    return fn != nullptr;
}

} // namespace

std::optional<HvSdtApi> HvSdtApi::Bind(const ISharedLibrary& library)
{
    HvSdtApi api{};
    // && stops at the first missing symbol, leaving later pointers null, but that partial api is
    // discarded.
    const bool all =
        BindOne(library, "InitComm", api.InitComm) && BindOne(library, "GetSAMIDToStr", api.GetSAMIDToStr) &&
        BindOne(library, "Authenticate", api.Authenticate) && BindOne(library, "ReadBaseInfos", api.ReadBaseInfos) &&
        BindOne(library, "ReadBaseInfosPhoto", api.ReadBaseInfosPhoto) && BindOne(library, "CloseComm", api.CloseComm);
    if (!all)
        return std::nullopt;
    return api;
}
