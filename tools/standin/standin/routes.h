#pragma once
// Route groups of the stand-in, one function per feature.

#include <string>

class StandinServer;

// Static pages under `wwwRoot` and the client's version file.
void AddPlatformRoutes(StandinServer& server, const std::string& wwwRoot);
