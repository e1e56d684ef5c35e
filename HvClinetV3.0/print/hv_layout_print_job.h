#pragma once
// The printing part of the print layout dialog, before its wait: finds the default printer and its
// settings, reads the layout, and draws every page and item into one document that goes to the
// printer's queue. A failure is shown in a message box and ends with result 0; a layout without
// pages starts no job (a document without pages would still print a blank sheet).
//
// Pure logic over the print system, the print device and the message boxes; runs on the thread of
// the page's call, inside its caller's stack frame.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class IHvPrintDevice;
class IMessageBox;
class IPrintSystem;

inline constexpr const char* kDefaultPrintTitle = ",请稍后";

struct HvLayoutJobRequest {
    std::string layout;       // the layout JSON, UTF-8
    std::int64_t offsetX = 0; // mm, added to every item's "x"
    std::int64_t offsetY = 0;
    std::string title = kDefaultPrintTitle; // the job's name and part of the status text
};

// Where the job stands once it has been handed over: ended with `result`, or waiting on `printer`.
struct HvLayoutJobOutcome {
    std::optional<int> result;
    std::string printer;
};

// "正在打印<title>......"
std::string PrintStatusText(const std::string& title);

// `showStatus` receives the status text once the printer is known.
HvLayoutJobOutcome RunLayoutJob(const HvLayoutJobRequest& request, IPrintSystem& system, IHvPrintDevice& device,
                                IMessageBox& boxes, const std::function<void(const std::string&)>& showStatus);
