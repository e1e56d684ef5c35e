/*
 * Records each text written to the debug output, in order, under a mutex so that texts written
 * from several threads can be read back as one list.
 */
#pragma once
// Test double: keeps every debug text in order.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/debug_output.h"

class CapturingDebugOutput final : public IDebugOutput {
public:
    void Write(std::string_view text) override
    {
        std::lock_guard lock(m_mutex);
        m_texts.emplace_back(text);
    }
    std::vector<std::string> Texts() const
    {
        std::lock_guard lock(m_mutex);
        // Returns a copy, so the caller can look at it while other threads keep writing.
        return m_texts;
    }
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_texts.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_texts;
};
