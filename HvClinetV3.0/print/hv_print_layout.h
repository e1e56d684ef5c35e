#pragma once
// The print layout JSON: an array of pages, each an array of items, each an object. Read into
// plain values with the key rules and defaults of the layout format; items that lack "x", "y" or
// "text" are left out. Pure functions; any thread.

#include <json/value.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print_system.h"

struct HvLayoutItem {
    enum class Kind { Text, ImageToSize, ImageToWidth, ImageNatural };

    Kind kind = Kind::Text;
    int x = 0; // mm, without the offsets
    int y = 0;
    std::string text; // the text, or the base64 image data
    int fontHeight = 3;
    int width = 0;
    int height = 50;
    bool bold = false;
    unsigned flags = 0; // from "align"
    std::string fontName = "宋体";
};

struct HvLayout {
    std::vector<std::vector<HvLayoutItem>> pages;
    // From the first item of the first page; empty when there is none.
    PrintJobOptions options;
};

// The layout in `json`, or nothing when it is not JSON or its root is not an array. A page that is
// not an array prints empty; an item that is not an object is left out.
std::optional<HvLayout> ParseLayout(const std::string& json);

// An integer key: a number truncated toward zero within the 32-bit range, true 1, false and null 0,
// a string as the decimal integer at its start (no digits: 0). Nothing for anything else, which
// the item then treats as absent.
std::optional<int> LayoutInt(const Json::Value& value);
// A string key: a string as it is, null "", true/false "true"/"false"; nothing for anything else.
std::optional<std::string> LayoutString(const Json::Value& value);
// The text flags of an alignment word (exact, case-sensitive); 0 for any other.
unsigned AlignmentFlags(std::string_view word);
// Orientation and duplex as the first item of the first page of `root` asks for them.
PrintJobOptions JobOptionsOf(const Json::Value& root);
