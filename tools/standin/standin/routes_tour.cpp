/*
 * Registers the /tour/ routes that a guided walkthrough uses: sample files made on demand, their
 * local paths, an upload receiver that records part names and byte counts, and a store of results
 * by step. One TourState, shared by every handler through a shared_ptr, holds the samples, the
 * recorded uploads and the results, and its mutex guards uploads and results. Each upload is
 * echoed back in its own answer and also kept for /tour/uploads.
 */
#include "standin/routes.h"
#include "standin/standin_samples.h"
#include "standin/standin_server.h"

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace {

struct TourUpload {
    std::string cookie;
    // Parallel to sizes: entry i of each describes the same part.
    std::vector<std::pair<std::string, std::string>> names; // part name, file name
    std::vector<std::uint64_t> sizes;
};

// What the tour's steps left on the server.
struct TourState {
    std::mutex mutex;
    std::vector<TourUpload> uploads;
    std::map<std::string, std::string> results;
    StandinSamples samples;
};

// Maps a sample's extension to its MIME type; any other extension, or none, gives
// application/octet-stream.
std::string ContentType(const std::string& name)
{
    static const std::map<std::string, std::string> types{{".doc", "application/msword"},
                                                          {".xls", "application/vnd.ms-excel"},
                                                          {".ppt", "application/vnd.ms-powerpoint"},
                                                          {".mp4", "video/mp4"}};
    const auto found = types.find(std::filesystem::path(name).extension().string());
    return found == types.end() ? "application/octet-stream" : found->second;
}

// Builds {"cookie":...,"parts":[{"name","filename","size"},...]} with every text escaped by
// StandinJsonText; an upload with no parts gives an empty array.
std::string UploadJson(const TourUpload& upload)
{
    std::string parts;
    for (std::size_t i = 0; i < upload.names.size(); ++i)
        parts += (i ? "," : "") + std::string("{\"name\":") + StandinJsonText(upload.names[i].first) +
                 ",\"filename\":" + StandinJsonText(upload.names[i].second) +
                 ",\"size\":" + std::to_string(upload.sizes[i]) + "}";
    return "{\"cookie\":" + StandinJsonText(upload.cookie) + ",\"parts\":[" + parts + "]}";
}

} // namespace

void AddTourRoutes(StandinServer& server)
{
    httplib::Server& http = server.Http();
    auto state = std::make_shared<TourState>();

    http.Get(R"(/tour/samples/([^/]+))", [state](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.matches[1];
        // Names outside the known samples get a 404 before anything is made.
        if (!StandinSamples::Known(name)) {
            response.status = 404;
            return;
        }
        const std::filesystem::path file = state->samples.Get(name);
        std::ifstream in(file, std::ios::binary);
        // An empty path means the sample could not be made; a 503 tells this apart from an unknown
        // name.
        if (file.empty() || !in) {
            response.status = 503;
            response.set_content("the office suite or ffmpeg could not make " + name, "text/plain");
            return;
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        response.set_content(bytes.str(), ContentType(name));
    });
    http.Get("/tour/local", [state](const httplib::Request&, httplib::Response& response) {
        const std::filesystem::path& folder = state->samples.Folder();
        response.set_content("{\"doc\":" + StandinJsonText((folder / "sample.doc").string()) +
                                 ",\"mp4\":" + StandinJsonText((folder / "sample.mp4").string()) + "}",
                             "application/json");
    });
    // Streamed: a large clip costs no memory.
    http.Post("/tour/upload", [state](const httplib::Request& request, httplib::Response& response,
                                      const httplib::ContentReader& reader) {
        // The Cookie header is kept so that a test can see whether the client sent its session
        // with the upload.
        TourUpload upload{request.get_header_value("Cookie"), {}, {}};
        if (request.is_multipart_form_data()) {
            reader(
                [&](const httplib::MultipartFormData& header) {
                    upload.names.emplace_back(header.name, header.filename);
                    upload.sizes.push_back(0);
                    return true;
                },
                [&](const char*, std::size_t length) {
                    // Only the byte count is kept and the data is dropped, so memory stays flat
                    // however large the part is.
                    upload.sizes.back() += length;
                    return true;
                });
        } else {
            // A plain body is counted as one part with an empty name and file name.
            upload.names.emplace_back("", "");
            upload.sizes.push_back(0);
            reader([&](const char*, std::size_t length) {
                upload.sizes.back() += length;
                return true;
            });
        }
        // Built before the move below, which leaves `upload` unusable.
        const std::string json = UploadJson(upload);
        {
            std::lock_guard lock(state->mutex);
            state->uploads.push_back(std::move(upload));
        }
        response.set_content(R"({"success":"ok","upload":)" + json + "}", "application/json");
    });
    http.Get("/tour/uploads", [state](const httplib::Request&, httplib::Response& response) {
        std::lock_guard lock(state->mutex);
        std::string list;
        for (const TourUpload& upload : state->uploads)
            list += (list.empty() ? "" : ",") + UploadJson(upload);
        response.set_content("[" + list + "]", "application/json");
    });
    http.Post("/tour/result", [state](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(state->mutex);
        // A later result for the same step replaces the earlier one; a request without a step
        // parameter is filed under the empty name.
        state->results[request.get_param_value("step")] = request.body;
        response.set_content("ok", "text/plain");
    });
    http.Get("/tour/results", [state](const httplib::Request&, httplib::Response& response) {
        std::lock_guard lock(state->mutex);
        std::string object;
        // The map keeps steps in name order, so the object's keys come out sorted.
        for (const auto& [step, line] : state->results)
            object += (object.empty() ? "" : ",") + StandinJsonText(step) + ":" + StandinJsonText(line);
        response.set_content("{" + object + "}", "application/json");
    });
}
