#pragma once
// The open-file dialog of selectLocalFiles on Qt: modal, one existing file, the page's filters.
// Lives on the GUI thread; owned by whoever wires the bridge.

#include "services/hv_local_file_commands.h"

class HvQtOpenFileDialog : public IHvOpenFileDialog {
public:
    std::optional<std::string> ChooseOpenFile(const std::vector<HvFileFilter>& filters) override;
};
