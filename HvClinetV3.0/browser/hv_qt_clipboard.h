#pragma once
// IHvClipboard on the system clipboard. GUI thread.

#include "browser/hv_clipboard_paste.h"

class HvQtClipboard final : public IHvClipboard {
public:
    HvClipboardContent Read() const override;
    void Write(const HvClipboardContent& content) override;
};
