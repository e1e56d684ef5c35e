/*
 * Answers each box without a user. It writes the box to standard error and flushes at once, so a
 * parent reading that stream sees the line before the call returns.
 */
#include "support/auto_answer_message_box.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

MsgResult AutoAnswerMessageBox::Show(const MessageBoxRequest& request)
{
    std::fprintf(stderr, "HV_BOX caption=%s text=%s\n", request.caption.c_str(), request.text.c_str());
    std::fflush(stderr);
    switch (request.buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgResult::Yes;
    case MsgButtons::RetryCancel: return MsgResult::Retry;
    case MsgButtons::Ok:
    case MsgButtons::OkCancel: return MsgResult::Ok;
    }
    return MsgResult::Ok;
}

bool AutoAnswerMessageBox::Requested()
{
    const char* value = std::getenv("HV_TEST_AUTOANSWER_BOXES");
    // Only the exact text "1" turns it on; an unset variable or any other value leaves it off.
    return value && std::strcmp(value, "1") == 0;
}
