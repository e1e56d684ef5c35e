#include "standin/standin_samples.h"

#include <cstdlib>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Recipe {
    const char* name;
    const char* source;  // in HV_STANDIN_SAMPLES (office) or empty (ffmpeg)
    const char* convert; // the suite's --convert-to argument
};

constexpr Recipe kRecipes[] = {
    {"sample.doc", "sample.fodt", "doc:MS Word 97"},
    {"sample.xls", "sample.fods", "xls:MS Excel 97"},
    {"sample.ppt", "sample.fodp", "ppt:MS PowerPoint 97"},
    {"sample.mp4", "", ""},
};

const Recipe* Find(const std::string& name)
{
    for (const Recipe& recipe : kRecipes)
        if (name == recipe.name)
            return &recipe;
    return nullptr;
}

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

StandinSamples::StandinSamples(fs::path folder) : m_folder(std::move(folder)) {}

fs::path StandinSamples::DefaultFolder()
{
    return fs::temp_directory_path() / ("hv_standin_samples_" + std::to_string(::getuid()));
}

bool StandinSamples::Known(const std::string& name)
{
    return Find(name) != nullptr;
}

fs::path StandinSamples::Get(const std::string& name)
{
    const Recipe* recipe = Find(name);
    if (!recipe)
        return {};
    std::lock_guard lock(m_mutex);
    const fs::path target = m_folder / name;
    if (fs::exists(target) || Make(name, target))
        return target;
    return {};
}

// Made in a folder of its own and then renamed into place, so that another stand-in making the same
// file meanwhile never serves half of it.
bool StandinSamples::Make(const std::string& name, const fs::path& target)
{
    std::error_code error;
    fs::create_directories(m_folder, error);
    std::string pattern = (m_folder / "making-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return false;
    const fs::path work = pattern;
    const Recipe& recipe = *Find(name);
    std::string command;
    if (*recipe.source) {
        // A private profile: a suite the user has open keeps its own undisturbed.
        command =
            "soffice --headless --norestore -env:UserInstallation=" + Quote("file://" + (work / "profile").string()) +
            " --convert-to " + Quote(recipe.convert) + " --outdir " + Quote(work.string()) + " " +
            Quote((fs::path(HV_STANDIN_SAMPLES) / recipe.source).string());
    } else {
        // Ten seconds of moving picture with noise, so that it stays large (about 35 MB), and a tone;
        // its index at the end, as cameras write it.
        command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=640x360:rate=25 -f lavfi -i sine=frequency=440 "
                  "-t 10 -vf noise=alls=30:allf=t -c:v mpeg4 -q:v 4 -c:a aac -shortest " +
                  Quote((work / name).string());
    }
    command += " >/dev/null 2>&1";
    const bool made = std::system(command.c_str()) == 0 && fs::exists(work / name) &&
                      (fs::rename(work / name, target, error), !error);
    fs::remove_all(work, error);
    return made;
}
