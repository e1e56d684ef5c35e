#pragma once
// The real program always opens the start URL of its settings, so its end-to-end tests need a
// stand-in on that URL's port. Used on the test's thread; the test owns the stand-in.

#include <optional>
#include <string>

class StandinServer;

// Starts `standin` on the port of the start URL setting. The reason it cannot, for the test to skip
// with: the setting names no local stand-in, or the port is busy.
std::optional<std::string> StartOnStartUrlPort(StandinServer& standin);
