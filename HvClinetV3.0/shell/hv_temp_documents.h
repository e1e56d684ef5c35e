#pragma once
// The temporary documents of the cache folder and their removal when the client closes. Pure logic
// and plain file operations; no Qt.

#include <string>

// True when `fileName` ends in one of the document extensions the client leaves in the cache folder:
// the text after the last "." equals, case-sensitively, tmp, doc, docx, pdf, ppt, pptx, xls or xlsx.
bool IsTempDocumentName(const std::string& fileName);

// Deletes every file directly in `folder` whose name IsTempDocumentName; sub-folders (also through a
// link) are neither deleted nor entered. Files that cannot be deleted (still open elsewhere, no
// rights) stay, silently. Returns how many were deleted.
int DeleteTempDocuments(const std::string& folder);
