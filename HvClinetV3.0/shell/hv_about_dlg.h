#pragma once
// The About box: caption "关于", the program icon, the client caption and one further line, an OK
// button. GUI thread; made on the caller's stack each time and run modally.

#include <QDialog>
#include <QIcon>

class CAboutDlg final : public QDialog {
public:
    CAboutDlg(const QIcon& icon, QWidget* parent);
};
