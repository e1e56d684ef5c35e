#include "browser/hv_cef_client_file_download.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/qt_dialog_units.h"

HvCefClientFileDownload::HvCefClientFileDownload(std::function<void()> onCancel)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_onCancel(std::move(onCancel)),
      m_progress(new QProgressBar(this)),
      m_text(new QLabel(this))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("准备下载"));
    setWindowIcon(QApplication::windowIcon());

    UseDialogFont(*this);
    setFixedSize(DialogUnitRect(*this, 0, 0, 235, 78).size());
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setGeometry(DialogUnitRect(*this, 97, 57, 50, 14));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &HvCefClientFileDownload::reject);
    m_progress->setGeometry(DialogUnitRect(*this, 7, 20, 221, 14));
    m_progress->setRange(0, 0);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_text->setGeometry(DialogUnitRect(*this, 7, 36, 191, 8 + 2));
}

void HvCefClientFileDownload::UpdateProgress(const HvDownloadWindowState& state)
{
    // A bar without a range would show a busy animation; it stays empty until the total is known.
    m_progress->setRange(0, static_cast<int>(std::min<std::int64_t>(state.rangeKiB, INT_MAX)));
    if (state.rangeKiB > 0)
        m_progress->setValue(static_cast<int>(std::min(state.positionKiB, state.rangeKiB)));
    m_text->setText(QString::fromStdString(state.text));
    setWindowTitle(QString::fromStdString(state.caption));
}

void HvCefClientFileDownload::reject()
{
    if (m_onCancel)
        m_onCancel();
}
