#pragma once
// An HTTPS server with a self-signed certificate made on the spot, for 127.0.0.1 and localhost.

#include <httplib.h>

#include <memory>
#include <string>

// `certificatePem` receives the certificate, for clients that must trust it.
std::unique_ptr<httplib::Server> NewSelfSignedTlsServer(std::string& certificatePem);
