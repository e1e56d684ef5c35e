/*
 * Handles one native-service request. The request is parsed into a code; the exit command is
 * passed on, and a read runs on a worker while the caller waits and then becomes the JSON answer.
 * The code-page entry point wraps the UTF-8 one, converting the request on the way in and the
 * answer on the way out.
 */
#include "services/hv_id_card_service.h"

#include "common/hv_encoding.h"
#include "platform/worker_wait.h"
#include "services/hv_id_card_json.h"
#include "services/hv_id_card_reader.h"

HvIdCardService::HvIdCardService(HvIdCardReader& reader, IMessageBox& boxes, std::function<void()> exitClient)
    : m_reader(reader),
      m_boxes(boxes),
      m_exitClient(std::move(exitClient))
{
}

std::optional<std::string> HvIdCardService::HandleNativeServiceRequestUtf8(const std::string& request)
{
    const std::optional<HvNativeServiceRequest> parsed = ParseNativeServiceRequest(request);
    // Unparsed text gets "{}" rather than nullopt, so the exit command is the only request that
    // goes unanswered.
    if (!parsed)
        return kNotUnderstoodAnswer;
    if (parsed->code == HvNativeServiceCode::AppExitProcess) {
        m_exitClient();
        return std::nullopt;
    }
    const bool withPictures = parsed->code == HvNativeServiceCode::ReadIdrMessage;
    // The page's call blocks while the program goes on painting and answering other calls.
    HvIdCardRead read;
    // read and parsed are captured by reference; this holds only because the call waits until the
    // worker has finished.
    RunOnWorkerAndWait([&] { read = m_reader.Read(parsed->port, withPictures); });
    // The box is shown before the answer is returned. The answer still carries the texts, only
    // without a photo.
    if (read.photoMissing)
        m_boxes.Show(MessageBoxRequest{"采集图像失败，因为程序所在目录没有写权限！", kSystemCaption, MsgButtons::Ok,
                                       MsgIcon::None, MsgOwner::None});
    return IdCardAnswer(read);
}

std::optional<std::string> HvIdCardService::HandleNativeServiceRequest(const std::string& request)
{
    const std::optional<std::string> answer = HandleNativeServiceRequestUtf8(AnsiToUtf8(request));
    // No answer stays no answer; there is nothing to convert.
    if (!answer)
        return std::nullopt;
    return Utf8ToAnsi(*answer);
}
