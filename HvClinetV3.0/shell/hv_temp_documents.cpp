/*
 * Chooses files by their last extension and deletes the matching plain files of one folder.
 * File-system errors come back as error codes, not exceptions, so a missing folder or a locked
 * file only lowers the count.
 */
#include "shell/hv_temp_documents.h"

#include <array>
#include <filesystem>
#include <string_view>

bool IsTempDocumentName(const std::string& fileName)
{
    static constexpr std::array<std::string_view, 8> extensions{"tmp", "doc",  "docx", "pdf",
                                                                "ppt", "pptx", "xls",  "xlsx"};
    // Only the last dot counts: "a.pdf.bak" gives "bak" and is kept, "a." gives an empty extension
    // that matches none, and ".pdf" counts.
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string_view extension = std::string_view(fileName).substr(dot + 1);
    for (std::string_view e : extensions)
        if (extension == e)
            return true;
    return false;
}

int DeleteTempDocuments(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    int deleted = 0;
    // The first iteration error ends the walk and leaves the later entries; a folder that cannot
    // be opened deletes nothing and returns 0.
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code entryError;
        // A failed directory check returns false, so the entry is then judged by its name alone.
        if (it->is_directory(entryError) || !IsTempDocumentName(it->path().filename().string()))
            continue;
        if (fs::remove(it->path(), entryError))
            ++deleted;
    }
    return deleted;
}
