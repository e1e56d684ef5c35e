/*
 * Turns the page's filter text into dialog filter entries and formats each one as a name filter.
 * For selectLocalFiles, it runs the open-file dialog and stores each chosen path under a fresh id.
 * PathOfFileId later looks that id up.
 */
#include "services/hv_local_file_commands.h"

#include <json/json.h>

#include "common/hv_encoding.h"

namespace {

// Empty pieces are kept, including one after a trailing separator: "a||" gives "a", "", "".
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::string_view::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Only spaces are stripped; tabs and other blanks stay in the pattern.
std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

std::vector<HvFileFilter> ParseFileFilter(std::string_view filter)
{
    std::vector<HvFileFilter> filters;
    const std::vector<std::string_view> parts = Split(filter, '|');
    // An empty description ends the list ("||"); a description without patterns is dropped.
    for (size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2) {
        HvFileFilter entry{std::string(parts[i]), {}};
        for (const std::string_view pattern : Split(parts[i + 1], ';')) {
            const std::string_view trimmed = Trim(pattern);
            if (!trimmed.empty())
                entry.patterns.emplace_back(trimmed == "*.*" ? "*" : trimmed);
        }
        if (!entry.patterns.empty())
            filters.push_back(std::move(entry));
    }
    return filters;
}

// Example: {"Text", {"*.txt", "*.log"}} gives "Text (*.txt *.log)".
std::string FormatNameFilter(const HvFileFilter& filter)
{
    std::string text = filter.description + " (";
    for (size_t i = 0; i < filter.patterns.size(); ++i)
        text += (i ? " " : "") + filter.patterns[i];
    return text + ")";
}

std::optional<std::string> HvLocalFileCommands::SelectLocalFiles(std::string_view filter)
{
    const std::optional<std::string> path = m_dialog.ChooseOpenFile(ParseFileFilter(filter));
    if (!path)
        return std::nullopt;
    // Each selection gets a new id, even for a path chosen before, and entries are never removed.
    const std::string id = NewGuidString();
    m_selectedFiles[id] = *path;

    // File names on Linux may hold quotes, backslashes and control characters: a real JSON writer.
    Json::Value reply(Json::objectValue);
    reply["id"] = id;
    // With no '/', rfind gives npos, and npos + 1 wraps to 0, so the whole path becomes the name.
    reply["name"] = path->substr(path->rfind('/') + 1);
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, reply);
}

std::optional<std::string> HvLocalFileCommands::PathOfFileId(std::string_view id) const
{
    const auto found = m_selectedFiles.find(id);
    if (found == m_selectedFiles.end())
        return std::nullopt;
    return found->second;
}
