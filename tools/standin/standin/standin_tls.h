#pragma once
// An HTTPS server with a self-signed certificate made on the spot, for 127.0.0.1 and localhost.

#include <httplib.h>

#include <memory>

std::unique_ptr<httplib::Server> NewSelfSignedTlsServer();
