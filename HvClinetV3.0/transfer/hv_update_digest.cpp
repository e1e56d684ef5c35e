/*
 * Builds the update digest. ComputeFileMd5 hashes the whole file through OpenSSL's EVP interface.
 * EncryptDigestRc2 encrypts those 16 bytes with RC2 in CBC mode, under a key taken from the
 * passphrase's MD5, after padding them to whole blocks. HexUpper turns the cipher text into
 * upper-case hex, and any failed step makes the result empty.
 */
#include "transfer/hv_update_digest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <unistd.h>

#include "transfer/hv_rc2.h"

namespace {

constexpr std::size_t kReadPiece = 64 * 1024;

// Deleter, so that the context is freed on every return path.
struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

std::optional<HvMd5Bytes> ComputeFileMd5(int fd)
{
    const std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1)
        return std::nullopt;
    std::vector<unsigned char> piece(kReadPiece);
    off_t offset = 0;
    for (;;) {
        // Reading by explicit offset from 0 digests the whole file whatever the descriptor's
        // current position, and it leaves that position unchanged.
        const ssize_t got = ::pread(fd, piece.data(), piece.size(), offset);
        if (got < 0 && errno == EINTR)
            continue;
        // Unlike a read error taken for the end, a failed read fails the digest.
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        if (EVP_DigestUpdate(context.get(), piece.data(), static_cast<std::size_t>(got)) != 1)
            return std::nullopt;
        offset += got;
    }
    HvMd5Bytes md5{};
    unsigned int length = 0;
    // The length check ensures the whole array was filled.
    if (EVP_DigestFinal_ex(context.get(), md5.data(), &length) != 1 || length != md5.size())
        return std::nullopt;
    return md5;
}

std::optional<std::vector<std::uint8_t>>
EncryptDigestRc2(std::span<const std::uint8_t> data, std::string_view passphrase, const HvRc2KeyParameters& parameters)
{
    HvMd5Bytes hash{};
    unsigned int hashLength = 0;
    if (EVP_Digest(passphrase.data(), passphrase.size(), hash.data(), &hashLength, EVP_md5(), nullptr) != 1 ||
        hashLength != hash.size())
        return std::nullopt;
    // The key is the first keyBytes bytes of the passphrase's MD5, followed by saltBytes zero
    // bytes.
    std::vector<std::uint8_t> key(hash.begin(), hash.begin() + parameters.keyBytes);
    key.resize(key.size() + static_cast<std::size_t>(parameters.saltBytes), 0);
    const HvRc2 cipher(key, parameters.effectiveBits);

    std::vector<std::uint8_t> out(data.begin(), data.end());
    // Padding is 1 to 8 bytes, each holding the count. A 16-byte MD5 gets 8 bytes of value 8,
    // giving 24 bytes, three blocks and 48 hex digits.
    const std::size_t padding = 8 - out.size() % 8;
    out.resize(out.size() + padding, static_cast<std::uint8_t>(padding));
    HvRc2::Block chain{}; // the zero initialisation vector, then each cipher block
    for (std::size_t offset = 0; offset < out.size(); offset += chain.size()) {
        // Each plain block is XORed into the previous cipher block before encryption; the result
        // replaces the plain block and chains into the next one.
        for (std::size_t i = 0; i < chain.size(); ++i)
            chain[i] ^= out[offset + i];
        cipher.EncryptBlock(chain);
        std::copy(chain.begin(), chain.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    return out;
}

std::string HexUpper(std::span<const std::uint8_t> bytes)
{
    // High nibble first, so 0x3A becomes "3A".
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

std::optional<std::string> ComputeUpdateDigest(int fd, std::string_view passphrase)
{
    const std::optional<HvMd5Bytes> md5 = ComputeFileMd5(fd);
    if (!md5)
        return std::nullopt;
    const std::optional<std::vector<std::uint8_t>> encrypted = EncryptDigestRc2(*md5, passphrase);
    if (!encrypted)
        return std::nullopt;
    return HexUpper(*encrypted);
}
