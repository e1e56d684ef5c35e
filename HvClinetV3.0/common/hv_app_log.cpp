/*
 * Opens the log for appending at construction and keeps it open while the object lives.
 */
#include "common/hv_app_log.h"

HvAppLog::HvAppLog() : m_stream("./app.log", std::ios::out | std::ios::app) {}
