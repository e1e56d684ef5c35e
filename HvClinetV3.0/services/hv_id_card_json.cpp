/*
 * Turns the service's request text into a code and a reader port, and a card read into its answer
 * text, using JsonCpp. Only an object whose REQ_CODE is one of the three known strings is
 * understood. The port falls back to kDefaultReaderPort whenever it is absent or is not a fitting
 * integer. The answer maps each outcome to a fixed sucess/msg pair and adds whatever the read
 * gathered.
 */
#include "services/hv_id_card_json.h"

#include <json/json.h>

#include <cstdint>
#include <limits>
#include <memory>

namespace {

struct OutcomeText {
    const char* sucess;
    const char* msg;
};

// "sucess" is a string, not a number: "1" for a read, and "0" down to "-3" for the failures in the
// order the reader meets them.
OutcomeText TextOf(HvIdCardOutcome outcome)
{
    switch (outcome) {
    case HvIdCardOutcome::NoReader: return {"0", "没有发现读卡器！"};
    case HvIdCardOutcome::NoSamId: return {"-1", "获取设备ID失败！"};
    case HvIdCardOutcome::NoCard: return {"-2", "没有发现身份证！"};
    case HvIdCardOutcome::ReadFailed: return {"-3", "读取身份证失败！"};
    // Read breaks out of the switch, so it gets the success pair below, as does any value the
    // switch does not list.
    case HvIdCardOutcome::Read: break;
    }
    return {"1", ""};
}

// Matching is exact and case-sensitive, so "read_idr_message" is not understood.
std::optional<HvNativeServiceCode> CodeOf(const std::string& text)
{
    if (text == "READ_IDR_MESSAGE")
        return HvNativeServiceCode::ReadIdrMessage;
    if (text == "READ_IDR_BASEMESSAGE")
        return HvNativeServiceCode::ReadIdrBaseMessage;
    if (text == "APP_EXIT_PROCESS")
        return HvNativeServiceCode::AppExitProcess;
    return std::nullopt;
}

// Only a number written without fraction or exponent is parsed as an integer type.
int PortOf(const Json::Value& parameters)
{
    // Absent or null parameters reach here as null and give the default port.
    if (!parameters.isObject())
        return kDefaultReaderPort;
    const Json::Value& port = parameters["port"];
    // A JSON 1002 gives port 1002. A 5000000000 parses as an integer but falls out of range, 2.0
    // is a real number, and "1002" is a string; each of these gives kDefaultReaderPort.
    if (port.type() != Json::intValue || port.asLargestInt() < std::numeric_limits<std::int32_t>::min() ||
        port.asLargestInt() > std::numeric_limits<std::int32_t>::max())
        return kDefaultReaderPort;
    return port.asInt();
}

} // namespace

std::optional<HvNativeServiceRequest> ParseNativeServiceRequest(const std::string& text)
{
    // The reader's defaults: comments are allowed, text after the value is not examined.
    const Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
            return std::nullopt;
    } catch (const Json::Exception&) {
        return std::nullopt; // nested too deeply
    }
    if (!root.isObject())
        return std::nullopt;
    const Json::Value& code = root["REQ_CODE"];
    const Json::Value& parameters = root["parameters"];
    // operator[] on the non-const root adds a null member for a missing key, so absent parameters
    // pass as null, while a missing REQ_CODE fails the string test.
    if (!code.isString() || !(parameters.isNull() || parameters.isObject()))
        return std::nullopt;
    const std::optional<HvNativeServiceCode> known = CodeOf(code.asString());
    if (!known)
        return std::nullopt;
    return HvNativeServiceRequest{*known, PortOf(parameters)};
}

std::string IdCardAnswer(const HvIdCardRead& read)
{
    const OutcomeText outcome = TextOf(read.outcome);
    Json::Value answer(Json::objectValue);
    answer["sucess"] = outcome.sucess;
    answer["msg"] = outcome.msg;
    // The reader sets samId once the identifier is read, so "Samid" appears for NoCard, ReadFailed
    // and Read.
    if (read.samId)
        answer["Samid"] = *read.samId;
    if (read.outcome == HvIdCardOutcome::Read) {
        Json::Value& body = answer["body"] = Json::Value(Json::objectValue);
        // Entry i of texts pairs with kCardTextFields[i].key; both have kCardTextFields.size()
        // entries.
        for (std::size_t i = 0; i < kCardTextFields.size(); ++i)
            body[kCardTextFields[i].key] = read.texts[i];
        if (read.photo)
            answer["photo"] = *read.photo;
        if (read.front)
            answer["front"] = *read.front;
        if (read.behind)
            answer["behind"] = *read.behind;
    }
    // Objects keep their keys in byte order; no indentation makes the writer compact.
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, answer) + "\n";
}
