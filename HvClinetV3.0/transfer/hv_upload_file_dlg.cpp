/*
 * Runs one upload as a modal dialog. A Run variant stores the URL, path, cookie and keep-alive,
 * then enters exec(). Showing the window starts Transfer on the worker thread, which posts every
 * widget change back as a closure. Progress reaches OnProgress through the callback given to the
 * worker. Transfer ends either by posting Fail, which shows the messages and ends with 0, or by
 * posting the success path, which stores the reply and ends with 1.
 */
#include "transfer/hv_upload_file_dlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

#include <optional>

#include "common/hv_url_parts.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/qt_dialog_units.h"
#include "transfer/hv_curl_client.h"
#include "transfer/hv_dialog_parts.h"

CUploadFileDlg::CUploadFileDlg(IMessageBox& boxes, IClock& clock, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_boxes(boxes),
      m_clock(clock),
      m_bar(new QProgressBar(this)),
      m_text(new QLabel(QStringLiteral("请等待..."), this)),
      m_worker(*this, [this](std::int64_t now, std::int64_t total) { OnProgress(now, total); })
{
    setWindowTitle(QStringLiteral("正在上传......"));
    setModal(true);
    setAttribute(Qt::WA_ShowWithoutActivating);
    UseDialogFont(*this);
    setFixedSize(DialogUnitRect(*this, 0, 0, 205, 49).size());
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setGeometry(DialogUnitRect(*this, 7, 7, 191, 14));
    m_bar->setTextVisible(false);
    ShowKibBar(*m_bar, m_kib);
    m_text->setObjectName(QStringLiteral("progressText"));
    m_text->setGeometry(DialogUnitRect(*this, 7, 27, 182, 8));
}

CUploadFileDlg::~CUploadFileDlg() = default;

int CUploadFileDlg::RunWithCookie(std::string url, std::string filePath, std::string cookie)
{
    m_url = std::move(url);
    m_path = std::move(filePath);
    m_cookie = std::move(cookie);
    return exec();
}

int CUploadFileDlg::Run(std::string url, std::string filePath)
{
    // An empty cookie means no Cookie header is sent.
    return RunWithCookie(std::move(url), std::move(filePath), {});
}

int CUploadFileDlg::RunWithKeepAlive(std::string url, std::string filePath, KeepAlive keepAlive)
{
    // Stored before Run, so Transfer (started once the dialog shows) sees it; Run and
    // RunWithCookie leave it as it is.
    m_keepAlive = std::move(keepAlive);
    return Run(std::move(url), std::move(filePath));
}

void CUploadFileDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The transfer starts only when the window is shown, so exec() is already running its event
    // loop when the first posted closures arrive.
    m_worker.Start([this] { Transfer(); });
}

void CUploadFileDlg::keyPressEvent(QKeyEvent* event)
{
    if (!SwallowDismissKey(*event))
        QDialog::keyPressEvent(event);
}

void CUploadFileDlg::Transfer()
{
    HvUrlParts parts;
    // A URL that does not parse never reaches the network. The failure is posted because this runs
    // on the worker thread, not the GUI thread.
    if (!parts.Parse(m_url)) {
        m_worker.Post([this] {
            ShowBox("错误的URL!");
            Fail();
        });
        return;
    }
    m_worker.Post([this] { setWindowTitle(QStringLiteral("正在连接服务器...")); });

    std::string reply;
    // The keep-alive interval is counted in whole seconds from here and restarts from each
    // trigger, so KeepAliveDue always compares against the last request or the start.
    std::int64_t keepAliveStart = m_clock.NowMs() / 1000;
    // Only asked for from the progress report, so a keep-alive server that stalls never holds the
    // upload up.
    std::optional<HvKeepAlive> keepAlive;
    if (m_keepAlive)
        keepAlive.emplace(m_keepAlive, kKeepAliveTimeLimit);
    HvCurlClient client;
    const int code = client.Upload(
        m_url, m_path, "file", reply,
        [&](double total, double now) {
            // While the total is unknown, nothing is posted and the upload goes on (0).
            if (total == 0)
                return 0;
            if (keepAlive) {
                const std::int64_t seconds = m_clock.NowMs() / 1000;
                if (KeepAliveDue(keepAliveStart, seconds)) {
                    keepAlive->Trigger();
                    keepAliveStart = seconds;
                }
            }
            m_worker.PostProgress(static_cast<std::int64_t>(now), static_cast<std::int64_t>(total));
            // A nonzero return asks the client to end the upload early once the worker is
            // stopping.
            return m_worker.Stopping() ? 1 : 0;
        },
        m_cookie);
    // Stops a keep-alive still running and waits for it, before the result lets the caller go on.
    keepAlive.reset();

    // The last thing the worker does, in either case.
    if (!IsUploadAccepted(code, reply)) {
        // The reply is captured by copy: the closure runs later on the GUI thread, after this
        // local variable is gone.
        m_worker.Post([this, reply] {
            ShowBox("上传保存失败！");
            ShowBox(reply, "错误信息");
            Fail();
        });
        return;
    }
    m_worker.Post([this, reply] {
        // Set only here, so Reply() stays empty after any failure.
        m_reply = reply;
        hide();
        done(1);
    });
}

void CUploadFileDlg::OnProgress(std::int64_t now, std::int64_t total)
{
    if (!m_started) {
        m_started = true;
        setWindowTitle(QStringLiteral("开始上传文件..."));
    }
    StepUploadBar(m_kib, now, total);
    ShowKibBar(*m_bar, m_kib);
    // The bar moves on every report; the text changes only when the throttle says enough time has
    // passed since the last change.
    if (m_throttle.Due(m_clock.NowMs()))
        m_text->setText(QString::fromStdString(ProgressText(now, total)));
}

void CUploadFileDlg::ShowBox(std::string text, std::string caption)
{
    // Owned by this dialog, which stays on top: a box of any other window would open behind it.
    m_boxes.Show(
        MessageBoxRequest{std::move(text), std::move(caption), MsgButtons::Ok, MsgIcon::None, MsgOwner::Dialog, this});
}

void CUploadFileDlg::Fail()
{
    setWindowTitle(QStringLiteral("上传失败！"));
    // Every failure path ends here: the failed title, a final message above all windows, and 0 as
    // exec()'s result.
    m_boxes.Show(MessageBoxRequest{"保存失败！", kSystemCaption, MsgButtons::Ok, MsgIcon::None, MsgOwner::TopMost});
    done(0);
}
