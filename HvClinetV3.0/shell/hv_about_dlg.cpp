#include "shell/hv_about_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "common/hv_client_values.h"
#include "platform/qt_dialog_units.h"

CAboutDlg::CAboutDlg(const QIcon& icon, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于"));
    setWindowModality(Qt::ApplicationModal);

    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(32, 32));
    auto* caption = new QLabel(QString::fromUtf8(ClientCaption), this);
    caption->setObjectName(QStringLiteral("clientCaption"));
    auto* copyright = new QLabel(QStringLiteral("Copyright (C)"), this);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    // As the default button, it is pressed by Enter, which accepts the box.
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(iconLabel, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(caption, 0, 1);
    layout->addWidget(copyright, 1, 1);
    layout->addWidget(buttons, 0, 2, 2, 1, Qt::AlignTop);

    // The box keeps the size of its template, 170 x 62 dialog units of its 9-point font.
    constexpr double kTemplatePoints = 9;
    // The font is set first so that sizeHint() below measures the labels in it.
    UseDialogFont(*this, kTemplatePoints);
    // expandedTo keeps the template size unless the contents need more in a direction; a wider
    // caption widens the box.
    setFixedSize(DialogUnitRect(*this, 0, 0, 170, 62, kTemplatePoints).size().expandedTo(sizeHint()));
}
