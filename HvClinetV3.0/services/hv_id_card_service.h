#pragma once
// callNativeService's requests: identity-card reads answered as JSON, and the command that ends the
// client. A read runs on a worker thread (the reader serialises reads) while the calling page waits
// in a local event loop that takes no user input; a second request arriving through that loop
// waits behind the first on its own worker.
//
// GUI thread. Owned by the program's services; the reader and the boxes must outlive it.

#include <functional>
#include <optional>
#include <string>

#include "bridge/services/hv_desktop_services.h"
#include "platform/message_box.h"

class HvIdCardReader;

class HvIdCardService final : public IHvIdCardService {
public:
    // `exitClient` ends the client in order with exit code 0: it returns at once and the end comes
    // once the caller is back in the event loop.
    HvIdCardService(HvIdCardReader& reader, IMessageBox& boxes, std::function<void()> exitClient);

    // UTF-8 in and out; no answer for the exit command.
    std::optional<std::string> HandleNativeServiceRequestUtf8(const std::string& request) override;
    // The same in the program's code page, for the document window's page.
    std::optional<std::string> HandleNativeServiceRequest(const std::string& request);

private:
    HvIdCardReader& m_reader;
    IMessageBox& m_boxes;
    const std::function<void()> m_exitClient;
};
