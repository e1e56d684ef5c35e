#pragma once
// The system debugger's output channel: texts for a developer, never shown to the user.
// Any thread; owned by whoever builds the client and lent to its writers.

#include <string_view>

class IDebugOutput {
public:
    virtual ~IDebugOutput() = default;
    virtual void Write(std::string_view text) = 0;
};

// Writes to Qt's debug output (stderr unless a handler is installed).
class QtDebugOutput final : public IDebugOutput {
public:
    void Write(std::string_view text) override;
};
