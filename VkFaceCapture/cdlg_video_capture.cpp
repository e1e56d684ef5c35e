/*
 * Lays out the capture dialog in pixels derived from dialog units and runs the capture loop on a
 * std::thread that OnInitDialog starts. The combo box writes the chosen camera into the shared
 * control, and the preview labels' sizes are copied into it once, before the thread starts.
 * StopCapture sets the stop signal and joins the thread. It runs on accept, reject, close, after
 * exec returns and in the destructor, and calling it again is harmless.
 */
#include "VkFaceCapture/cdlg_video_capture.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include <algorithm>

#include "VkFaceCapture/face_select.h"

namespace {

// The layout is given in dialog units of "宋体" 9 pt: 6 x 12 pixels a character at 96 dpi, that is
// 1.5 pixels a unit both ways.
QRect Dlu(int x, int y, int width, int height)
{
    // Integer arithmetic truncates: 241 units become 723 / 2 = 361 pixels.
    const auto px = [](int units) { return units * 3 / 2; };
    return QRect(px(x), px(y), px(width), px(height));
}

const QColor kBackground(54, 78, 111);
const QColor kFaceLabelText(255, 0, 0);

QLabel* PreviewFrame(QWidget* parent, const QRect& where, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(where);
    label->setFrameShape(QFrame::Box);
    label->setLineWidth(1);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton* Button(QWidget* parent, const QRect& where, const char* text, const char* name)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    button->setGeometry(where);
    return button;
}

void SetSize(PreviewSize& size, const QLabel* label)
{
    // The contents rect excludes the 1-pixel box frame, so the loop resizes pictures to the area
    // inside it.
    size.width = label->contentsRect().width();
    size.height = label->contentsRect().height();
}

} // namespace

CDlgVideoCapture::CDlgVideoCapture(FrameSource& source, FaceDetector& detector, IMessageBox& boxes,
                                   std::filesystem::path modelFolder)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_source(source),
      m_detector(detector),
      m_boxes(boxes),
      m_modelFolder(std::move(modelFolder)),
      m_sink(*this, {[this](const QImage& frame) { m_live->setPixmap(QPixmap::fromImage(frame)); },
                     [this](const QImage& face) { m_face->setPixmap(QPixmap::fromImage(face)); },
                     [this] { OnCameraFailed(); }}),
      m_loop(source, detector, m_sink, m_control)
{
    setWindowTitle(QString::fromUtf8("智慧校园人脸选取"));
    // Set before the widgets are made, so they inherit it.
    setFont(QFont(QString::fromUtf8("宋体"), 9));
    setFixedSize(Dlu(0, 0, 371, 240).size());
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);

    m_live = PreviewFrame(this, Dlu(6, 26, 241, 193), "livePreview");
    m_face = PreviewFrame(this, Dlu(254, 27, 110, 112), "facePreview");
    QPushButton* accept = Button(this, Dlu(286, 184, 50, 14), "确   定", "accept");

    m_title = new QLabel(QString::fromUtf8("智慧校园人脸选取"), this);
    m_title->setObjectName("title");
    m_title->setGeometry(Dlu(0, 0, 371, 19));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents); // the dialog drags on a press here

    QPushButton* close = Button(this, Dlu(286, 205, 50, 14), "关   闭", "close");

    auto* faceLabel = new QLabel(QString::fromUtf8("【抓拍到的人脸】"), this);
    faceLabel->setObjectName("faceLabel");
    faceLabel->setGeometry(Dlu(280, 147, 65, 8));
    faceLabel->setAlignment(Qt::AlignCenter);
    QPalette labelPalette = faceLabel->palette();
    labelPalette.setColor(QPalette::WindowText, kFaceLabelText);
    labelPalette.setColor(QPalette::Window, kBackground);
    faceLabel->setPalette(labelPalette);
    faceLabel->setAutoFillBackground(true);

    m_cameras = new QComboBox(this);
    m_cameras->setObjectName("cameras");
    const QRect comboArea = Dlu(253, 162, 113, 65);
    // Only the position and width come from the dialog-unit area. The height is the combo's own,
    // and the area's height instead bounds how many items the popup shows.
    m_cameras->setGeometry(comboArea.x(), comboArea.y(), comboArea.width(), m_cameras->sizeHint().height());
    m_cameras->setMaxVisibleItems(std::max(1, comboArea.height() / std::max(1, fontMetrics().height())));

    connect(accept, &QPushButton::clicked, this, [this] { OnAccept(); });
    connect(close, &QPushButton::clicked, this, [this] { reject(); });
}

CDlgVideoCapture::~CDlgVideoCapture()
{
    StopCapture();
}

int CDlgVideoCapture::DoModal()
{
    if (!OnInitDialog())
        return 0;
    const int result = exec();
    StopCapture();
    return result;
}

bool CDlgVideoCapture::OnInitDialog()
{
    const int count = m_source.DeviceCount();
    if (count == 0) {
        m_boxes.Show(
            MessageBoxRequest{"抱歉，没有检测到摄像头！", "提示", MsgButtons::Ok, MsgIcon::None, MsgOwner::None});
        return false;
    }
    for (int i = 0; i < count; ++i)
        m_cameras->addItem(QString::fromStdString(m_source.DeviceName(i).value_or(std::to_string(i))));
    m_cameras->setCurrentIndex(0);
    m_control.cameraIndex = 0;
    // Connected only after the list is filled, so the index changes caused by adding items never
    // reach the control.
    connect(m_cameras, &QComboBox::currentIndexChanged, this, [this](int index) { m_control.cameraIndex = index; });
    // A signal left set would end the loop at its first check.
    m_control.stop.Clear();

    if (!m_detector.EnsureLoaded(m_modelFolder)) {
        m_boxes.Show(
            MessageBoxRequest{"加载人脸检测模型失败！", "提示", MsgButtons::Ok, MsgIcon::None, MsgOwner::None});
        return false;
    }
    // Taken once, before the thread starts; the loop only reads these sizes afterwards.
    SetSize(m_control.live, m_live);
    SetSize(m_control.face, m_face);
    m_thread = std::thread([this] { m_loop.Run(); });
    return true;
}

void CDlgVideoCapture::OnAccept()
{
    StopCapture();
    // Read after the join, so the loop no longer writes the face meanwhile; without a face the
    // result stays empty.
    if (!m_loop.Face().empty())
        m_result = EncodeJpegBase64("JPG", m_loop.Face());
    done(1);
}

void CDlgVideoCapture::reject()
{
    StopCapture();
    done(2);
}

void CDlgVideoCapture::OnCameraFailed()
{
    // Above the dialog, which stays on top until it ends.
    m_boxes.Show(MessageBoxRequest{"抱歉，读取摄像头失败！", "提示", MsgButtons::Ok, MsgIcon::None, MsgOwner::TopMost});
    // done(0) ends exec; DoModal's StopCapture then joins the thread, which ends after reporting
    // the failure.
    done(0);
}

void CDlgVideoCapture::StopCapture()
{
    m_control.stop.Set();
    // A thread is joinable only until joined, so a later call only sets the flag again.
    if (m_thread.joinable())
        m_thread.join();
}

void CDlgVideoCapture::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
}

void CDlgVideoCapture::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton &&
        QRect(QPoint(0, 0), m_title->size()).contains(event->position().toPoint()) && windowHandle())
        windowHandle()->startSystemMove();
    QDialog::mousePressEvent(event);
}

void CDlgVideoCapture::closeEvent(QCloseEvent* event)
{
    // Joined before the base handler, whose reject() then joins again with no effect.
    StopCapture();
    QDialog::closeEvent(event); // reject()
}
