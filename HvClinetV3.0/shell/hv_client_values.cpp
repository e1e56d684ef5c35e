/*
 * Storage for the cache folder path and the last created page.
 */
#include "shell/hv_client_values.h"

std::string CacheFolderPath;
QPointer<QWebEnginePage> LastCreatedBrowser;
