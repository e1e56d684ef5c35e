/*
 * Keeps ProgID factories in a map keyed by a lowercased copy of the ProgID, so registration,
 * removal and lookup all fold case the same way.
 */
#include "platform/automation/progid_registry.h"

std::u16string ProgIdRegistry::Key(std::u16string_view progId)
{
    std::u16string key(progId);
    // Only A to Z are folded; other characters stay, so "Word.Application" and "WORD.APPLICATION"
    // share one key.
    for (char16_t& c : key) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + (u'a' - u'A'));
    }
    return key;
}

void ProgIdRegistry::Register(std::u16string progId, Factory factory)
{
    // Registering a ProgID again replaces its factory.
    m_factories[Key(progId)] = std::move(factory);
}

void ProgIdRegistry::Unregister(std::u16string_view progId)
{
    m_factories.erase(Key(progId));
}

bool ProgIdRegistry::IsRegistered(std::u16string_view progId) const
{
    return m_factories.count(Key(progId)) != 0;
}

HRESULT ProgIdRegistry::Create(std::u16string_view progId, ComPtr<IDispatch>& out) const
{
    out.Reset();
    const auto it = m_factories.find(Key(progId));
    if (it == m_factories.end())
        return REGDB_E_CLASSNOTREG;
    out = it->second();
    // A factory that returns null gives E_FAIL, distinct from an unknown ProgID.
    return out ? S_OK : E_FAIL;
}
