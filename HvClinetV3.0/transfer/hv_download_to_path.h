#pragma once
// Fetches a URL into a local path so that the path only ever holds a whole file: the bytes go to
// "<path>.downloading" (a leftover from an earlier attempt is removed first, and the file is then
// made anew, never opened through a link that appeared meanwhile), which replaces the
// path in one step after a complete transfer. On any failure the temporary file is removed and the
// path keeps what it held before. Runs on the calling (worker) thread.

#include <string>
#include <string_view>

#include "transfer/hv_curl_client.h"

// The CURLcode of the transfer, or 23 (CURLE_WRITE_ERROR) when the file could not be put in place.
int HvDownloadToPath(HvCurlClient& client, const std::string& url, const std::string& path, std::string_view cookie,
                     const HvCurlProgress& progress);
