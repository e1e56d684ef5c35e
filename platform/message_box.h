#pragma once
// Message boxes. Texts are UTF-8. Results carry the Windows button ids so that code written against
// the Windows results reads the same.

#include <string>

class QWidget;

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };
// Who the box belongs to: the program's main window, no window, the whole application kept on top
// (the stand-in for a system-modal box), or the dialog that raised it (the box then stays above
// that dialog, also one kept on top).
enum class MsgOwner { MainWindow, None, TopMost, Dialog };
enum class MsgResult { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    MsgOwner owner = MsgOwner::MainWindow;
    QWidget* dialog = nullptr; // with MsgOwner::Dialog: the dialog, which is showing
};

// The program's own caption for its boxes.
inline constexpr const char* kSystemCaption = "系统提示";

class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    // Shows the box modally and returns the button the user chose.
    virtual MsgResult Show(const MessageBoxRequest& request) = 0;
    // Shows the box, modal to the user, and returns at once: for a box whose answer nobody waits for,
    // raised where a nested event loop must not run (inside an engine's signal).
    virtual void Open(const MessageBoxRequest& request) { Show(request); }

    MsgResult Show(std::string text, std::string caption = kSystemCaption, MsgButtons buttons = MsgButtons::Ok,
                   MsgIcon icon = MsgIcon::None)
    {
        return Show(MessageBoxRequest{std::move(text), std::move(caption), buttons, icon, MsgOwner::MainWindow});
    }
};
