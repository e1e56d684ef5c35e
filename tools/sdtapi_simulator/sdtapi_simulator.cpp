// A stand-in for the card reader vendor's library, with the same six entry points, for tests and
// the local demo. It is driven by a JSON script whose path is in HV_SDTAPI_SIMULATOR_SCRIPT, read
// anew by every InitComm; without a script there is no reader. Script keys, all optional:
//   "record":   file to which each call is appended as one line (see Record below)
//   "results":  per entry point, the value it returns (default 1), e.g. {"Authenticate": 0}
//   "samId":    the SAM identifier text
//   "texts":    the card texts by their answer key ("Name", "Gender", ...), UTF-8; each is written
//               in the card's code page, cut to its buffer, without a NUL when it fills the buffer
//   "pictures": the files ReadBaseInfosPhoto writes into the current directory, each copied from a
//               file (a relative path is taken from the script's folder), e.g. {"photo.jpg": "a.jpg"}
//   "delayMs":  how long every call takes, so that overlapping use shows
//   "ports":    the ports a reader answers on (InitComm fails on the others); default every port
// The simulator's state is its own and process-wide, as a vendor's library's is.

#include <json/json.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>

#include "common/hv_encoding.h"
#include "services/hv_sdt_api.h"

#define SDTAPI_EXPORT extern "C" __attribute__((visibility("default")))

namespace fs = std::filesystem;

namespace {

std::mutex g_mutex; // guards g_script and the record file
Json::Value g_script;
fs::path g_scriptFolder;
std::atomic<int> g_callsInProgress{0};

// One call of an entry point: recorded as a line "<name>[ <details>]" when it begins, preceded by
// "OVERLAP <name>" when another call is still in progress; then the script's delay.
class Call {
public:
    Call(const char* name, const std::string& details = {})
    {
        const bool overlap = g_callsInProgress.fetch_add(1) > 0;
        Json::Value delay;
        {
            const std::lock_guard lock(g_mutex);
            const std::string record = g_script.get("record", "").asString();
            if (!record.empty()) {
                std::ofstream out(record, std::ios::app);
                if (overlap)
                    out << "OVERLAP " << name << '\n';
                out << name << (details.empty() ? "" : " ") << details << '\n';
            }
            delay = g_script.get("delayMs", 0);
            m_result = g_script["results"].get(name, 1).asInt();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delay.asInt()));
    }
    ~Call() { g_callsInProgress.fetch_sub(1); }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    int Result() const { return m_result; }

private:
    int m_result = 0;
};

Json::Value ScriptMember(const char* key)
{
    const std::lock_guard lock(g_mutex);
    return g_script[key];
}

bool LoadScript()
{
    const char* path = std::getenv("HV_SDTAPI_SIMULATOR_SCRIPT");
    Json::Value script;
    std::ifstream in(path ? path : "");
    bool loaded = false;
    if (in) {
        Json::CharReaderBuilder builder;
        std::string errors;
        loaded = Json::parseFromStream(builder, in, &script, &errors) && script.isObject();
    }
    const std::lock_guard lock(g_mutex);
    g_script = loaded ? script : Json::Value();
    g_scriptFolder = loaded ? fs::path(path).parent_path() : fs::path();
    return loaded;
}

// Writes the script's texts into the nine buffers, each cut to its capacity.
void FillTexts(char* const (&buffers)[kCardTextFields.size()])
{
    const Json::Value texts = ScriptMember("texts");
    for (std::size_t i = 0; i < kCardTextFields.size(); ++i) {
        const std::string utf8 = texts.get(kCardTextFields[i].key, "").asString();
        const std::string encoded = ConvertCodePage(utf8, "UTF-8", kCardCodePage);
        const std::size_t capacity = kCardTextFields[i].capacity;
        const std::size_t n = std::min(encoded.size(), capacity);
        std::memcpy(buffers[i], encoded.data(), n);
        if (n < capacity)
            buffers[i][n] = '\0';
    }
}

void WritePictures()
{
    const Json::Value pictures = ScriptMember("pictures");
    fs::path folder;
    {
        const std::lock_guard lock(g_mutex);
        folder = g_scriptFolder;
    }
    for (const char* name : {kPhotoFile, kPhotoBitmapFile, kFrontFile, kBehindFile}) {
        if (!pictures.isMember(name))
            continue;
        std::error_code ignored; // an unwritable folder leaves the picture out, as the library does
        fs::copy_file(folder / pictures[name].asString(), name, fs::copy_options::overwrite_existing, ignored);
    }
}

std::string CurrentDirectory()
{
    std::error_code error;
    return fs::current_path(error).string();
}

} // namespace

SDTAPI_EXPORT int InitComm(int port)
{
    if (!LoadScript())
        return 0;
    const Call call("InitComm", std::to_string(port));
    const Json::Value ports = ScriptMember("ports");
    if (ports.isArray()) {
        bool listed = false;
        for (const Json::Value& p : ports)
            listed = listed || p == port;
        if (!listed)
            return 0;
    }
    return call.Result();
}

SDTAPI_EXPORT int GetSAMIDToStr(char* samId)
{
    const Call call("GetSAMIDToStr");
    if (call.Result()) {
        const std::string text = ScriptMember("samId").asString().substr(0, kSamIdCapacity - 1);
        std::memcpy(samId, text.c_str(), text.size() + 1);
    }
    return call.Result();
}

SDTAPI_EXPORT int Authenticate()
{
    return Call("Authenticate").Result();
}

SDTAPI_EXPORT int ReadBaseInfos(char* name, char* gender, char* folk, char* birthDay, char* code, char* address,
                                char* agency, char* expireStart, char* expireEnd)
{
    const Call call("ReadBaseInfos");
    if (call.Result())
        FillTexts({name, gender, folk, birthDay, code, address, agency, expireStart, expireEnd});
    return call.Result();
}

SDTAPI_EXPORT int ReadBaseInfosPhoto(char* name, char* gender, char* folk, char* birthDay, char* code, char* address,
                                     char* agency, char* expireStart, char* expireEnd, std::intptr_t reserved)
{
    const Call call("ReadBaseInfosPhoto", std::to_string(reserved) + " " + CurrentDirectory());
    if (call.Result()) {
        FillTexts({name, gender, folk, birthDay, code, address, agency, expireStart, expireEnd});
        WritePictures();
    }
    return call.Result();
}

SDTAPI_EXPORT int CloseComm()
{
    return Call("CloseComm").Result();
}

// The program binds these by name with the types it expects.
static_assert(std::is_same_v<decltype(&InitComm), HvSdtApi::InitCommFn>);
static_assert(std::is_same_v<decltype(&GetSAMIDToStr), HvSdtApi::GetSAMIDToStrFn>);
static_assert(std::is_same_v<decltype(&Authenticate), HvSdtApi::AuthenticateFn>);
static_assert(std::is_same_v<decltype(&ReadBaseInfos), HvSdtApi::ReadBaseInfosFn>);
static_assert(std::is_same_v<decltype(&ReadBaseInfosPhoto), HvSdtApi::ReadBaseInfosPhotoFn>);
static_assert(std::is_same_v<decltype(&CloseComm), HvSdtApi::CloseCommFn>);
