#pragma once
// uploadLargeFile for the bridge: the file is the one selectLocalFiles recorded under the page's id,
// or else one the user picks now in the open-file dialog with the page's text as its filter (that
// choice gets no id). The keep-alive URL may be relative to the calling frame.
//
// GUI thread. Owned by whoever builds the bridge's services; the chosen files (the ones
// selectLocalFiles keeps), the dialog and the upload command are borrowed and must outlive it.

#include "bridge/services/hv_local_data_services.h"

class HvLargeFileUpload;
class HvLocalFileCommands;
class IHvOpenFileDialog;

class HvLargeUploadService final : public IHvLargeUploadService {
public:
    HvLargeUploadService(const HvLocalFileCommands& chosenFiles, IHvOpenFileDialog& dialog, HvLargeFileUpload& upload);

    // The upload's reply (empty after a failure); std::nullopt when the user cancels the choice.
    std::optional<std::string> UploadLargeFile(const std::string& uploadUrl, const std::string& fileIdOrFilter,
                                               const std::string& keepAliveUrl, const std::string& frameUrl) override;

private:
    const HvLocalFileCommands& m_chosenFiles;
    IHvOpenFileDialog& m_dialog;
    HvLargeFileUpload& m_upload;
};
