#pragma once
// The one escaper for texts put into JavaScript string literals. Every text the client splices into
// a script (page callbacks, redirect pages, bridge callbacks) goes through it, so that the page
// receives exactly the text and the text can never end the literal or the surrounding <script>.
// Stateless; safe on any thread.

#include <string>
#include <string_view>

// Escapes UTF-8 text for a JavaScript string literal delimited by either quote: backslash, both
// quotes, CR, LF, U+2028, U+2029 and '<' are escaped; every other byte passes unchanged.
std::string EscapeJsString(std::string_view utf8);

// The text as a complete double-quoted JavaScript string literal.
std::string QuoteJsString(std::string_view utf8);
