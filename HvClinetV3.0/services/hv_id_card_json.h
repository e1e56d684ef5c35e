#pragma once
// The identity-card service's JSON: what a request asks for and the answer's exact bytes. Pure
// logic; any thread.

#include <optional>
#include <string>

#include "services/hv_id_card_reader.h"

enum class HvNativeServiceCode {
    ReadIdrMessage,     // "READ_IDR_MESSAGE": texts, photo and both card sides
    ReadIdrBaseMessage, // "READ_IDR_BASEMESSAGE": texts only
    AppExitProcess,     // "APP_EXIT_PROCESS": end the client, no answer
};

struct HvNativeServiceRequest {
    HvNativeServiceCode code;
    int port; // the reader's port
};

inline constexpr int kDefaultReaderPort = 1001;
// The answer to anything the service does not understand; it alone has no line feed.
inline constexpr const char* kNotUnderstoodAnswer = "{}";

// What `text` asks for; nullopt when the service does not understand it: not JSON, not an object,
// a "REQ_CODE" that is not exactly one of the three codes, or "parameters" that is neither absent
// (or null) nor an object. The port is "port" of the parameters only when it is a JSON integer that
// fits 32 bits (never a real number such as 2.0 or 1e3), else kDefaultReaderPort.
std::optional<HvNativeServiceRequest> ParseNativeServiceRequest(const std::string& text);

// The answer to a read: "sucess" and "msg" by the outcome, "Samid" once read, "body" with the nine
// texts and the pictures beside it on success. Compact, keys in ascending byte order, UTF-8 text
// as is, one line feed at the end.
std::string IdCardAnswer(const HvIdCardRead& read);
