#pragma once
// The client's names: constants, any thread.

// Equals the name of the single-instance lock.
inline constexpr const char ClientAppCode[] = "VIRERO-PKM";
inline constexpr const char ClientProductName[] = "Kestrova";
inline constexpr const char ClientVersion[] = "6.4";
// Product name, "V" and version, kept as one literal.
inline constexpr const char ClientCaption[] = "KestrovaV6.4";
