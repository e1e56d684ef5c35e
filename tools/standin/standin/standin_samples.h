#pragma once
// The tour's sample files, made on this machine the first time they are asked for and kept in a
// folder shared by every stand-in of the user: the Word document, workbook and presentation saved
// by the office suite from the flat documents in tools/standin/samples, and an MP4 clip by ffmpeg.
// No binary fixture is kept in the tree. Making them can take a while (the suite's first start);
// callers on other threads wait meanwhile.

#include <filesystem>
#include <mutex>
#include <string>

class StandinSamples {
public:
    // `folder` keeps the files; the default is <temp>/hv_standin_samples_<uid>.
    explicit StandinSamples(std::filesystem::path folder = DefaultFolder());

    static std::filesystem::path DefaultFolder();
    const std::filesystem::path& Folder() const { return m_folder; }

    // The names it makes: sample.doc, sample.xls, sample.ppt, sample.mp4.
    static bool Known(const std::string& name);
    // The file `name`, made when missing; empty when it is not one of the names or cannot be made
    // (no office suite, no ffmpeg).
    std::filesystem::path Get(const std::string& name);

private:
    bool Make(const std::string& name, const std::filesystem::path& target);

    std::filesystem::path m_folder;
    std::mutex m_mutex;
};
