#pragma once
// The update digest of an installer: the MD5 of the file's bytes, encrypted with RC2 in CBC mode
// (zero initialisation vector, PKCS#5 padding) under a key derived from the MD5 of the pass phrase,
// written as 48 upper-case hexadecimal characters (16 bytes in, 24 out). Whoever publishes an
// installer computes the same digest with the same pass phrase; the client compares the texts
// exactly. Pure; any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How the RC2 key is made from the pass phrase's MD5: its first `keyBytes` bytes, then `saltBytes`
// zero bytes, used with an effective key length of `effectiveBits`.
struct HvRc2KeyParameters {
    int keyBytes;
    int saltBytes;
    int effectiveBits;
};

// The derivation of the platform's default provider: a 40-bit key with 11 bytes of zero salt. The one
// place that fixes it; a known (file, digest) pair from the platform confirms it.
inline constexpr HvRc2KeyParameters kUpdateDigestKey{5, 11, 40};

using HvMd5Bytes = std::array<std::uint8_t, 16>;

// The MD5 of the whole file open at `fd`, read from its start in pieces of 64 KiB whatever the
// descriptor's position; nullopt when it cannot be read.
std::optional<HvMd5Bytes> ComputeFileMd5(int fd);

// `data` encrypted with RC2-CBC under the key that `parameters` derive from MD5(`passphrase`), zero
// initialisation vector, PKCS#5 padding (always 1 to 8 bytes added); nullopt when the pass
// phrase's MD5 cannot be made.
std::optional<std::vector<std::uint8_t>> EncryptDigestRc2(std::span<const std::uint8_t> data,
                                                          std::string_view passphrase,
                                                          const HvRc2KeyParameters& parameters = kUpdateDigestKey);

// Two characters a byte, high half first, digits and capital letters A to F.
std::string HexUpper(std::span<const std::uint8_t> bytes);

// The update digest of the file open at `fd`; nullopt when the file cannot be read.
std::optional<std::string> ComputeUpdateDigest(int fd, std::string_view passphrase);
