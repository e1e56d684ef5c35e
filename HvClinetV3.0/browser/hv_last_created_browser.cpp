/*
 * Defines the single shared guarded pointer that the header declares.
 */
#include "browser/hv_last_created_browser.h"

QPointer<QWebEnginePage> LastCreatedBrowser;
