#pragma once
// The print layout JSON: an array of pages, each an array of items, each an object. Read into
// plain values with the key rules and defaults of the layout format; items that lack "x", "y" or
// "text" are left out. Pure functions; any thread.

#include <cstddef>
#include <deque>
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
    std::string_view text; // the text, or the base64 image data; see HvLayout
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
    // The item texts that the layout wrote with escapes, unescaped. Every other text is a view of
    // the layout text itself, so that a layout of pictures is not held twice.
    std::deque<std::string> unescaped;
};

// Layouts nested deeper than this are not read.
inline constexpr int kMaxLayoutDepth = 1000;
// A layout text with this much spare capacity after its end is read in place, without a copy.
inline constexpr size_t kLayoutReadPadding = 64;

// The layout in `json`, or nothing when `json` is not one JSON text (nested deeper than
// kMaxLayoutDepth, or followed by more than white space, counts as not JSON) or its root is not
// an array. A page that is not an array prints empty; an item that is not an object is left out.
// Item texts view `json` or the layout itself: both must outlive the items, `json` unchanged.
//
// Item keys: an integer key takes a number truncated toward zero within the 32-bit range, true 1,
// false and null 0, or a string as the decimal integer at its start (no digits: 0); a string key
// takes a string as it is, null "", true/false "true"/"false". A value of any other kind counts as
// an absent key. Of a key written twice, the last counts.
std::optional<HvLayout> ParseLayout(const std::string& json);

// The text flags of an alignment word (exact, case-sensitive); 0 for any other.
unsigned AlignmentFlags(std::string_view word);
