#pragma once
// Resolves a URL against a base URL the way a browser does. Pure; any thread.

#include <string>
#include <string_view>

// The resolved URL (UTF-8, percent-encoded), or empty text when the two cannot be combined: an
// invalid result, or a relative URL against a base that is not a valid absolute URL or cannot hold
// relative references (about:blank, data:). Tabs and line breaks are dropped and spaces and control
// characters trimmed from the relative URL; back-slashes count as slashes for http(s), ws(s), ftp
// and file URLs; a default port is dropped and an empty http path becomes "/". The query stays as
// written, encoded only where a browser encodes one.
std::string CombineUrl(std::string_view relative, std::string_view base);
