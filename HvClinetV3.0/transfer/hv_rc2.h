#pragma once
// The RC2 block cipher (RFC 2268): a key of 1 to 128 bytes, an effective key length of 1 to 1024
// bits, 8-byte blocks. Only encryption: the update digest needs nothing else. Pure; any thread.

#include <array>
#include <cstdint>
#include <span>

class HvRc2 {
public:
    using Block = std::array<std::uint8_t, 8>;

    // `key` must hold 1 to 128 bytes and `effectiveBits` lie in 1..1024.
    HvRc2(std::span<const std::uint8_t> key, int effectiveBits);

    void EncryptBlock(Block& block) const;

private:
    std::array<std::uint16_t, 64> m_k{};
};
