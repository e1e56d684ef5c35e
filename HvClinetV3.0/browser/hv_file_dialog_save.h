#pragma once
// The client's own save dialog for browser downloads and a page's save requests: every file shown,
// the proposed path preselected with its extension as default suffix, confirmation before
// overwriting, at the top-left corner above other windows, captioned "dddd". Qt's own dialog, not
// the desktop's portal, which would ignore position, icon and flags.
//
// GUI thread; lives for one modal run on the caller's stack, or, asked with Ask, until it is answered.

#include <QFileDialog>

#include <functional>
#include <optional>

#include "browser/hv_save_dialog_settings.h"

class CFileDialogSave : public QFileDialog {
public:
    explicit CFileDialogSave(const HvSaveDialogSettings& settings);

    // The chosen path, or nothing when the user cancelled.
    std::optional<QString> DoModal();
    // Shows the dialog, modal to the user, and returns at once; `answered` gets what DoModal would
    // return, then the dialog deletes itself. Made with new.
    void Ask(std::function<void(std::optional<QString>)> answered);

private:
    std::optional<QString> Chosen(int result) const;
};
