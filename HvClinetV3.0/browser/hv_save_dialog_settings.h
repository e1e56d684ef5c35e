#pragma once
// The settings of the client's own save dialog, derived from the path the browser proposes. Pure.

#include <string>

struct HvSaveDialogSettings {
    std::string proposedPath;  // preselected
    std::string defaultSuffix; // without its dot; empty when the proposed name has no extension
    std::string caption;       // the dialog's title
    std::string filterLabel;   // the one filter the dialog offers
    std::string filterPattern; // "*": on Linux "*.*" would hide files without a dot

    friend bool operator==(const HvSaveDialogSettings&, const HvSaveDialogSettings&) = default;
};

// The extension of the last path component, without its dot: "a.tar.gz" -> "gz"; a name that begins
// with its only dot (".bashrc") counts as all extension; empty when there is no dot.
std::string PathExtension(const std::string& path);

HvSaveDialogSettings SaveDialogSettingsFor(const std::string& proposedPath);
