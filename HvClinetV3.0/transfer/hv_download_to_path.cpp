#include "transfer/hv_download_to_path.h"

#include <curl/curl.h>

#include <cstdio>
#include <system_error>
#include <filesystem>

int HvDownloadToPath(HvCurlClient& client, const std::string& url, const std::string& path, std::string_view cookie,
                     const HvCurlProgress& progress)
{
    const std::string temporary = path + ".downloading";
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    // Made anew: whatever appears in its place meanwhile (a link planted by someone else) is
    // never written through.
    int result = client.Download(url, temporary, cookie, progress, HvDownloadFile::New);
    // rename() replaces an existing target atomically, so the old file stays until the new one is whole.
    if (result == CURLE_OK && std::rename(temporary.c_str(), path.c_str()) != 0)
        result = CURLE_WRITE_ERROR;
    if (result != CURLE_OK)
        std::filesystem::remove(temporary, ignored);
    return result;
}
