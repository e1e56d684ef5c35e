/*
 * Writes every box to standard error and answers it without waiting, so a print confirmation is
 * declined.
 */
#include "vk_console_message_box.h"

#include <cstdio>

MsgResult VkConsoleMessageBox::Show(const MessageBoxRequest& request)
{
    std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    const bool question = request.buttons == MsgButtons::YesNo || request.buttons == MsgButtons::YesNoCancel;
    return question ? MsgResult::No : MsgResult::Ok;
}
