/*
 * Finds the file for a large upload, either by a recorded id or from the dialog, and passes it to
 * the upload command together with the keep-alive URL resolved against the calling frame.
 */
#include "services/hv_large_upload_service.h"

#include "bridge/hv_combine_url.h"
#include "services/hv_local_file_commands.h"
#include "transfer/hv_large_file_upload.h"

HvLargeUploadService::HvLargeUploadService(const HvLocalFileCommands& chosenFiles, IHvOpenFileDialog& dialog,
                                           HvLargeFileUpload& upload)
    : m_chosenFiles(chosenFiles),
      m_dialog(dialog),
      m_upload(upload)
{
}

std::optional<std::string> HvLargeUploadService::UploadLargeFile(const std::string& uploadUrl,
                                                                 const std::string& fileIdOrFilter,
                                                                 const std::string& keepAliveUrl,
                                                                 const std::string& frameUrl)
{
    // Text that is not a recorded id is treated as a filter. For example, an unknown id opens the
    // dialog with that text parsed as its filter.
    std::optional<std::string> path = m_chosenFiles.PathOfFileId(fileIdOrFilter);
    if (!path)
        path = m_dialog.ChooseOpenFile(ParseFileFilter(fileIdOrFilter));
    // A cancelled dialog gives nullopt, which the caller can tell apart from the empty reply of a
    // failed upload.
    if (!path)
        return std::nullopt;
    // Resolved first, so that the keep-alive's cookies are the ones of the URL it requests.
    return m_upload.UploadLargeFile(*path, uploadUrl, CombineUrl(keepAliveUrl, frameUrl));
}
