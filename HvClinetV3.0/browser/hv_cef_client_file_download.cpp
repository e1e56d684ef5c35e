/*
 * A fixed-size progress dialog laid out in dialog units. UpdateProgress copies the tracker's state
 * into the bar, the label and the title. Escape and "取消" both reach reject, which only calls the
 * cancel callback.
 */
#include "browser/hv_cef_client_file_download.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <climits>

#include "platform/qt_dialog_units.h"

HvCefClientFileDownload::HvCefClientFileDownload(std::function<void()> onCancel)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_onCancel(std::move(onCancel)),
      m_progress(new QProgressBar(this)),
      m_text(new QLabel(this))
{
    // The window is not deleted when it closes: the download manager owns it for the download's
    // whole life.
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
    ShowRange(0);
    m_progress->setTextVisible(false);
    m_text->setGeometry(DialogUnitRect(*this, 7, 36, 191, 8 + 2));
}

void HvCefClientFileDownload::ShowRange(std::int64_t rangeKiB)
{
    // A bar whose range is 0 .. 0 shows a busy animation: one without a range yet (an unknown total, a
    // file under 1 KiB) stays empty instead.
    if (rangeKiB > 0) {
        // QProgressBar takes int, so a huge range is clamped: 3,000,000,000 KiB becomes
        // 2,147,483,647.
        m_progress->setRange(0, static_cast<int>(std::min<std::int64_t>(rangeKiB, INT_MAX)));
    } else {
        // A 0 .. 1 range at value 0 shows an empty bar rather than the busy animation that 0 .. 0
        // would give.
        m_progress->setRange(0, 1);
        m_progress->setValue(0);
    }
}

void HvCefClientFileDownload::UpdateProgress(const HvDownloadWindowState& state)
{
    ShowRange(state.rangeKiB);
    if (state.rangeKiB > 0)
        m_progress->setValue(static_cast<int>(std::min({state.positionKiB, state.rangeKiB, std::int64_t{INT_MAX}})));
    m_text->setText(QString::fromStdString(state.text));
    setWindowTitle(QString::fromStdString(state.caption));
}

void HvCefClientFileDownload::reject()
{
    // The base reject is not called, so the dialog stays open until its owner closes it.
    if (m_onCancel)
        m_onCancel();
}
