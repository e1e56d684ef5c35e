/*
 * Runs one download on a worker thread behind a modal progress window and ends the dialog with the
 * worker's result. The first show starts the worker. The worker reads the cookie for the URL,
 * fetches through m_fetch or HvDownloadToPath, and posts the CURLcode back to OnDownloadResult.
 * Counts reach the subclass's OnProgress through the worker's callback. CDowloadFileDlg names the
 * stages in its status line. CDowloadFileDlgV2 ignores reports until a total is known and
 * throttles its count text by its clock.
 */
#include "transfer/hv_download_file_dlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QUrl>

#include "cookies/hv_cookie_synchronizer.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/qt_dialog_units.h"
#include "transfer/hv_curl_client.h"
#include "transfer/hv_dialog_parts.h"
#include "transfer/hv_download_to_path.h"

namespace {

QString Text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

} // namespace

// The labels and bar are children of the dialog, so Qt deletes them with it; the worker's callback
// hands each (now, total) pair to OnProgress.
HvDownloadDialog::HvDownloadDialog(IMessageBox& boxes, const HvCookieSynchronizer& cookies, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_boxes(boxes),
      m_cookies(cookies),
      m_bar(new QProgressBar(this)),
      m_status(new QLabel(this)),
      m_text(new QLabel(this)),
      m_worker(*this, [this](std::int64_t now, std::int64_t total) { OnProgress(now, total); })
{
    setWindowTitle(QStringLiteral("请稍候......"));
    setModal(true);
    UseDialogFont(*this);
    setFixedSize(DialogUnitRect(*this, 0, 0, 205, 55).size());
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setGeometry(DialogUnitRect(*this, 7, 20, 191, 14));
    m_bar->setTextVisible(false);
    // Holds 0 of 100 until the first progress report replaces range and value through ShowKibBar.
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_status->setObjectName(QStringLiteral("statusLine"));
    m_status->setGeometry(DialogUnitRect(*this, 7, 7, 191, 8));
    m_text->setObjectName(QStringLiteral("progressText"));
    m_text->setGeometry(DialogUnitRect(*this, 7, 36, 191, 8));
}

HvDownloadDialog::~HvDownloadDialog() = default;

void HvDownloadDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent runs again whenever the window is shown anew, for example after the hide in
    // OnDownloadResult; Started keeps the transfer to a single run.
    if (m_worker.Started())
        return;
    // Applied here, not in SetCaptionText, so a caption set any time before exec() takes effect.
    if (!m_caption.empty())
        setWindowTitle(Text(m_caption));
    OnStart();
    m_worker.Start([this] { Transfer(); });
}

void HvDownloadDialog::keyPressEvent(QKeyEvent* event)
{
    if (!SwallowDismissKey(*event))
        QDialog::keyPressEvent(event);
}

void HvDownloadDialog::Transfer()
{
    // Worker thread: the cookie is taken once, when the transfer starts.
    const std::string cookie = m_cookies.GetCookieString(m_url);
    const HvCurlProgress progress = [this](double total, double now) {
        m_worker.PostProgress(static_cast<std::int64_t>(now), static_cast<std::int64_t>(total));
        // A non-zero return aborts the transfer with 42 once the worker reports Stopping; the
        // doubles are truncated to whole bytes before posting.
        return m_worker.Stopping() ? 1 : 0;
    };
    int code;
    if (m_fetch) {
        code = m_fetch(m_url, m_path, cookie, progress);
    } else {
        // A client with default limits, made fresh for this one transfer.
        HvCurlClient client;
        code = HvDownloadToPath(client, m_url, m_path, cookie, progress);
    }
    // The last thing the worker does.
    m_worker.Post([this, code] { OnDownloadResult(code); });
}

MessageBoxRequest HvDownloadDialog::FailureBox() const
{
    return MessageBoxRequest{"失败原因：请检查您的网络是否已连接！", "下载失败", MsgButtons::Ok, MsgIcon::None,
                             MsgOwner::None};
}

void HvDownloadDialog::OnDownloadResult(int code)
{
    // Success ends the dialog with OnArrival's value, 1 for both dialogs here.
    if (code == 0) {
        done(OnArrival());
        return;
    }
    // Order matters: the subclass's failure box comes first, then the progress window is hidden
    // before the network message is shown, and the dialog ends with 0.
    OnFailure(code);
    hide();
    m_boxes.Show(FailureBox());
    done(0);
}

CDowloadFileDlg::CDowloadFileDlg(IMessageBox& boxes, const HvCookieSynchronizer& cookies, QWidget* parent)
    : HvDownloadDialog(boxes, cookies, parent)
{
}

void CDowloadFileDlg::OnStart()
{
    // Only the host is shown while connecting; later stages show the whole URL.
    const QString host = QUrl(Text(Url())).host();
    StatusLine().setText(Text(DownloadStageText(HvDownloadStage::Connecting, host.toStdString())));
}

void CDowloadFileDlg::OnProgress(std::int64_t now, std::int64_t total)
{
    // The first report with any count shows Started and sets m_receiving; later ones show
    // Receiving; a 0/0 report leaves the status line unchanged.
    if (now > 0 || total > 0) {
        StatusLine().setText(
            Text(DownloadStageText(m_receiving ? HvDownloadStage::Receiving : HvDownloadStage::Started, Url())));
        m_receiving = true;
    }
    ProgressLine().setText(Text(ProgressText(now, total)));
    // m_kib keeps its state across reports; ShowKibBar then clamps it onto the widget.
    StepStagedDownloadBar(m_kib, now, total);
    ShowKibBar(Bar(), m_kib);
}

int CDowloadFileDlg::OnArrival()
{
    StatusLine().setText(Text(DownloadStageText(HvDownloadStage::Finished, Url())));
    return 1;
}

CDowloadFileDlgV2::CDowloadFileDlgV2(IMessageBox& boxes, const HvCookieSynchronizer& cookies, IClock& clock,
                                     QWidget* parent)
    : HvDownloadDialog(boxes, cookies, parent),
      m_clock(clock)
{
}

void CDowloadFileDlgV2::OnProgress(std::int64_t now, std::int64_t total)
{
    // Reports before the size is known are dropped whole, so neither bar nor text moves until a
    // total arrives.
    if (total == 0)
        return;
    if (!m_started) {
        m_started = true;
        ProgressLine().setText(QStringLiteral("开始下载..."));
    }
    StepDownloadBar(m_kib, now, total);
    ShowKibBar(Bar(), m_kib);
    // The bar moves on every report, but the count text is rewritten only when the throttle is due
    // by the clock's milliseconds.
    if (m_throttle.Due(m_clock.NowMs()))
        ProgressLine().setText(Text(ProgressText(now, total)));
}

void CDowloadFileDlgV2::OnFailure(int code)
{
    // Topmost, and shown before the base class's network message, so a failure shows two boxes,
    // the first with the code, for example 28 for a time-out.
    Boxes().Show(MessageBoxRequest{"下载文件失败,错误代码:" + std::to_string(code), kSystemCaption, MsgButtons::Ok,
                                   MsgIcon::None, MsgOwner::TopMost});
}
