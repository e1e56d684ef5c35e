#pragma once
// Deleting a folder the way the desktop shell does it for the user: a small progress window without
// file names, no confirmations. GUI thread; the deletion itself runs on a worker thread while the
// progress window, which is modal, keeps painting.

#include <string>

// Deletes `folder` with everything in it. True when the folder is gone afterwards; failures are not
// shown (files that cannot be deleted stay).
bool DeleteShellItem(const std::string& folder);
