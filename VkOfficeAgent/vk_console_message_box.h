#pragma once
// The agent's boxes when there is no display: each is written to standard error as one line
// "<caption>: <text>"; a question counts as answered No, anything else as OK. Main thread; owned
// by main().

#include "platform/message_box.h"

class VkConsoleMessageBox final : public IMessageBox {
public:
    using IMessageBox::Show;
    MsgResult Show(const MessageBoxRequest& request) override;
};
