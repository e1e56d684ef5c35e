#pragma once
// Creation of automation objects by ProgID.

#include <string_view>

#include "platform/automation/dispatch.h"

class ProgIdRegistry;

// S_OK with the new object's dispatch interface in `out`, or the failure with `out` empty
// (REGDB_E_CLASSNOTREG for a ProgID that no server is registered for).
HRESULT CreateDispatchFromProgId(const ProgIdRegistry& registry, std::u16string_view progId, ComPtr<IDispatch>& out);
