/*
 * Sends debug texts to Qt's debug output.
 */
#include "platform/debug_output.h"

#include <QtGlobal>

void QtDebugOutput::Write(std::string_view text)
{
    // %.*s prints exactly the view's length, since a string_view need not be null-terminated.
    qDebug("%.*s", static_cast<int>(text.size()), text.data());
}
