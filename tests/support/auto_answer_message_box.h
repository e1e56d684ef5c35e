#pragma once
// A message box that nobody has to answer, for end-to-end tests that run the real program as a
// subprocess: main() picks it instead of QtMessageBox only when the environment variable
// HV_TEST_AUTOANSWER_BOXES is "1". Each box is written to standard error as one line
// "HV_BOX caption=<caption> text=<text>" and answered with its first button (OK, Yes or Retry).
// Lives on any thread; owned by main().

#include "platform/message_box.h"

class AutoAnswerMessageBox final : public IMessageBox {
public:
    using IMessageBox::Show;
    MsgResult Show(const MessageBoxRequest& request) override;

    // True when the environment asks for this box.
    static bool Requested();
};
