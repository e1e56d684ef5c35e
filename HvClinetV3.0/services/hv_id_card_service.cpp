#include "services/hv_id_card_service.h"

#include <QEventLoop>

#include <thread>

#include "common/hv_encoding.h"
#include "services/hv_id_card_json.h"
#include "services/hv_id_card_reader.h"

namespace {

// Runs the read on a worker and waits for it in a local event loop, so that the page's call
// blocks while the program goes on painting and answering other calls.
HvIdCardRead ReadOnWorker(HvIdCardReader& reader, int port, bool withPictures)
{
    HvIdCardRead read;
    QEventLoop untilRead;
    std::thread worker([&] {
        read = reader.Read(port, withPictures);
        QMetaObject::invokeMethod(&untilRead, &QEventLoop::quit, Qt::QueuedConnection);
    });
    untilRead.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop also returns when the application quits meanwhile; the read is waited for all the same.
    worker.join();
    return read;
}

} // namespace

HvIdCardService::HvIdCardService(HvIdCardReader& reader, IMessageBox& boxes, std::function<void()> exitClient)
    : m_reader(reader), m_boxes(boxes), m_exitClient(std::move(exitClient))
{
}

std::optional<std::string> HvIdCardService::HandleNativeServiceRequestUtf8(const std::string& request)
{
    const std::optional<HvNativeServiceRequest> parsed = ParseNativeServiceRequest(request);
    if (!parsed)
        return kNotUnderstoodAnswer;
    if (parsed->code == HvNativeServiceCode::AppExitProcess) {
        m_exitClient();
        return std::nullopt;
    }
    const bool withPictures = parsed->code == HvNativeServiceCode::ReadIdrMessage;
    const HvIdCardRead read = ReadOnWorker(m_reader, parsed->port, withPictures);
    if (read.photoMissing)
        m_boxes.Show(MessageBoxRequest{"采集图像失败，因为程序所在目录没有写权限！", kSystemCaption, MsgButtons::Ok,
                                       MsgIcon::None, MsgOwner::None});
    return IdCardAnswer(read);
}

std::optional<std::string> HvIdCardService::HandleNativeServiceRequest(const std::string& request)
{
    const std::optional<std::string> answer = HandleNativeServiceRequestUtf8(AnsiToUtf8(request));
    if (!answer)
        return std::nullopt;
    return Utf8ToAnsi(*answer);
}
