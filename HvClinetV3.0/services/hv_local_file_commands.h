#pragma once
// selectLocalFiles: the user picks one local file in an open-file dialog; the page gets an id for it
// that later calls (the large-file upload) turn back into the path.
//
// HvLocalFileCommands lives on the GUI thread and is owned by the bridge's dispatcher; its chosen
// files stay until the process ends. The dialog is lent for its lifetime.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One entry of a file filter: a description and its name patterns ("*" for every file).
struct HvFileFilter {
    std::string description;
    std::vector<std::string> patterns;

    bool operator==(const HvFileFilter&) const = default;
};

// The page's filter text: description and pattern pairs separated by "|", ended by "||"; several
// patterns of one entry are separated by ";". "*.*" becomes "*", which also shows files without a dot.
std::vector<HvFileFilter> ParseFileFilter(std::string_view filter);
// The entry as a Qt name filter: "description (pattern pattern)".
std::string FormatNameFilter(const HvFileFilter& filter);

// The modal open-file dialog: one existing file.
class IHvOpenFileDialog {
public:
    virtual ~IHvOpenFileDialog() = default;
    // The chosen file's full path, or std::nullopt when the user cancels.
    virtual std::optional<std::string> ChooseOpenFile(const std::vector<HvFileFilter>& filters) = 0;
};

class HvLocalFileCommands {
public:
    explicit HvLocalFileCommands(IHvOpenFileDialog& dialog) : m_dialog(dialog) {}

    // Shows the dialog; for a chosen file, records a new id for its path and answers
    // {"id":"<id>","name":"<file name>"}; std::nullopt (undefined) when the user cancels.
    std::optional<std::string> SelectLocalFiles(std::string_view filter);
    // The path recorded for an id of SelectLocalFiles.
    std::optional<std::string> PathOfFileId(std::string_view id) const;

private:
    IHvOpenFileDialog& m_dialog;
    std::map<std::string, std::string, std::less<>> m_selectedFiles; // id -> full path
};
