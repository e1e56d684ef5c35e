#pragma once
// Test double: records started processes and termination requests instead of carrying them out.

#include <optional>
#include <string>
#include <vector>

#include "platform/process_control.h"

class FakeProcessControl final : public IProcessControl {
public:
    struct Started {
        std::string program;
        std::vector<std::string> arguments;
    };

    bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) override
    {
        started.push_back({program, arguments});
        return startSucceeds;
    }
    void TerminateCurrent(int exitCode) override { terminatedWith = exitCode; }
    void TerminateCurrentAfter(int exitCode, std::chrono::milliseconds delay) override
    {
        hardEnd = HardEnd{exitCode, delay};
    }

    bool startSucceeds = true;
    std::vector<Started> started;
    std::optional<int> terminatedWith;
    struct HardEnd {
        int exitCode;
        std::chrono::milliseconds delay;
    };
    std::optional<HardEnd> hardEnd;
};
