#pragma once
// MD5 (RFC 1321), self-contained. One object digests one message: Init, Update..., HexDigest.

#include <cstdint>
#include <string>
#include <string_view>

class HvMd5 {
public:
    HvMd5() { Init(); }

    void Init();
    void Update(const void* data, std::uint32_t count);
    // 32 lower-case hexadecimal digits. Calling it again without an Update gives the same text.
    std::string HexDigest();

    // The digest of one whole text.
    static std::string Of(std::string_view text);

private:
    void Transform(const unsigned char block[64]);

    std::uint32_t m_state[4];
    std::uint32_t m_count[2]; // bit count, low word first
    unsigned char m_buffer[64];
    unsigned char m_digest[16];
    bool m_finalized;
};
