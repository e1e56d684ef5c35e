#pragma once
// Which automation servers exist on this machine, by ProgID (the counterpart of the system's class
// registry). The program registers no Office server yet, so their creation fails exactly as on a
// machine without Office; tests register their own servers.
//
// Filled before the first creation and read-only afterwards; owned by whoever builds the client.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/automation/dispatch.h"

class ProgIdRegistry {
public:
    using Factory = std::function<ComPtr<IDispatch>()>;

    // ProgIDs compare without regard to ASCII case, as on Windows.
    void Register(std::u16string progId, Factory factory);
    void Unregister(std::u16string_view progId);
    bool IsRegistered(std::u16string_view progId) const;
    // S_OK and a new object, or REGDB_E_CLASSNOTREG.
    HRESULT Create(std::u16string_view progId, ComPtr<IDispatch>& out) const;

private:
    static std::u16string Key(std::u16string_view progId);
    std::map<std::u16string, Factory, std::less<>> m_factories;
};
