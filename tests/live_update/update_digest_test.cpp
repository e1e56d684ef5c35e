// The update digest against RFC 2268 and against OpenSSL's own RC2 (its legacy provider), which
// shares no code with the client's.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "transfer/hv_rc2.h"
#include "transfer/hv_update_digest.h"
#include "support/scratch_folder.h"
#include "support/standin_requests.h"
#include "support/test_files.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string Hex(const std::string& bytes)
{
    return HexUpper(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Standard output of the openssl command line with `arguments`.
std::string Openssl(const std::string& arguments)
{
    std::string out;
    FILE* pipe = ::popen(("openssl " + arguments).c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    EXPECT_EQ(::pclose(pipe), 0) << arguments;
    return out;
}

std::string Md5OfFile(const std::string& path)
{
    return Openssl("dgst -md5 -binary '" + path + "'");
}

struct Rc2Vector {
    const char* name;
    const char* key;
    int effectiveBits;
    const char* plaintext;
    const char* ciphertext;
};

class Rc2RfcVectors : public testing::TestWithParam<Rc2Vector> {};

TEST_P(Rc2RfcVectors, EncryptsTheBlock)
{
    const Rc2Vector& v = GetParam();
    const std::vector<std::uint8_t> plain = Bytes(v.plaintext);
    HvRc2::Block block{};
    std::copy(plain.begin(), plain.end(), block.begin());
    HvRc2(Bytes(v.key), v.effectiveBits).EncryptBlock(block);
    EXPECT_EQ(HexUpper(block), HexUpper(Bytes(v.ciphertext)));
}

INSTANTIATE_TEST_SUITE_P(
    Rfc2268, Rc2RfcVectors,
    testing::Values(
        Rc2Vector{"Key8Bits63", "0000000000000000", 63, "0000000000000000", "ebb773f993278eff"},
        Rc2Vector{"Key8Bits64Ones", "ffffffffffffffff", 64, "ffffffffffffffff", "278b27e42e2f0d49"},
        Rc2Vector{"Key8Bits64", "3000000000000000", 64, "1000000000000001", "30649edf9be7d2c2"},
        Rc2Vector{"Key1Bits64", "88", 64, "0000000000000000", "61a8a244adacccf0"},
        Rc2Vector{"Key7Bits64", "88bca90e90875a", 64, "0000000000000000", "6ccf4308974c267f"},
        Rc2Vector{"Key16Bits64", "88bca90e90875a7f0f79c384627bafb2", 64, "0000000000000000", "1a807d272bbe5db1"},
        Rc2Vector{"Key16Bits128", "88bca90e90875a7f0f79c384627bafb2", 128, "0000000000000000", "2269552ab0f85ca6"},
        Rc2Vector{"Key33Bits129", "88bca90e90875a7f0f79c384627bafb216f80a6f85920584c42fceb0be255daf1e", 129,
                  "0000000000000000", "5b78d3a43dfff1f1"}),
    [](const auto& info) { return std::string(info.param.name); });

class UpdateDigest : public testing::Test {
protected:
    void SetUp() override
    {
        // Over three pieces of 64 KiB, the last one short.
        WriteFile(file, StandinPattern(0, 200'003));
        WriteFile(passphraseFile, kPassphrase);
    }

    static constexpr const char* kPassphrase = "Qz7#pk";
    ScratchFolder folder;
    const std::string file = folder / "VireroPelvane";
    const std::string passphraseFile = folder / "passphrase";
};

// OpenSSL's RC2-CBC (legacy provider) with a 16-byte key of which `effectiveBits` count.
std::string OpensslRc2Cbc(const std::string& key, int effectiveBits, const std::string& data)
{
    // Loaded for the rest of the run: once a provider is loaded by hand, the default one is no longer
    // loaded by itself, and the client's MD5 needs it.
    static OSSL_PROVIDER* const legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER* const standard = OSSL_PROVIDER_load(nullptr, "default");
    EXPECT_TRUE(legacy && standard);
    EVP_CIPHER* rc2 = EVP_CIPHER_fetch(nullptr, "RC2-CBC", nullptr);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    const unsigned char iv[8] = {};
    std::string out(data.size() + 16, '\0');
    int length = 0, tail = 0;
    const bool ok =
        rc2 && EVP_EncryptInit_ex(context, rc2, nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_set_key_length(context, static_cast<int>(key.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_SET_RC2_KEY_BITS, effectiveBits, nullptr) == 1 &&
        EVP_EncryptInit_ex(context, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()), iv) == 1 &&
        EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &length,
                          reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) == 1 &&
        EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(out.data()) + length, &tail) == 1;
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(rc2);
    EXPECT_TRUE(ok) << "RC2 of the legacy provider";
    out.resize(ok ? static_cast<std::size_t>(length + tail) : 0);
    return out;
}

TEST_F(UpdateDigest, FixedFileAndPassPhraseGiveTheDigestOpensslComputes)
{
    // MD5s by the command line; RC2 by OpenSSL with the key the digest is defined with: 5 bytes of the
    // pass phrase's MD5, 11 zero bytes, 40 effective bits (the command line cannot set those apart).
    const std::string fileMd5 = Md5OfFile(file);
    const std::string key = Md5OfFile(passphraseFile).substr(0, 5) + std::string(11, '\0');
    const std::string independent = Hex(OpensslRc2Cbc(key, 40, fileMd5));

    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::lseek(fd, 12345, SEEK_SET); // the digest reads from the start whatever the position
    const std::optional<std::string> digest = ComputeUpdateDigest(fd, kPassphrase);
    ::close(fd);

    ASSERT_EQ(independent.size(), 48u);
    EXPECT_EQ(digest, independent);
    EXPECT_EQ(digest, "04DEAF3917ACD6607E03DBF264E4F9B2F26544F5D7827E82");
}

// The same chain (MD5 of the pass phrase as key, CBC, zero IV, PKCS#5) under the key parameters the
// command line can express, so that a wrong chain or padding would show apart from the key.
TEST_F(UpdateDigest, OtherKeyParametersGiveWhatTheCommandLineGives)
{
    const std::string fileMd5File = folder / "file.md5";
    WriteFile(fileMd5File, Md5OfFile(file));
    const std::string passMd5 = Md5OfFile(passphraseFile);
    struct Case {
        const char* cipher;
        HvRc2KeyParameters parameters;
    };
    for (const Case& c : {Case{"rc2-40-cbc", {5, 0, 40}}, Case{"rc2-cbc", {16, 0, 128}}}) {
        const std::string expected =
            Openssl(std::string("enc -e -") + c.cipher + " -K " + Hex(passMd5.substr(0, c.parameters.keyBytes)) +
                    " -iv 0000000000000000 -provider legacy -provider default -in '" + fileMd5File + "'");
        const std::string md5 = ReadFile(fileMd5File);
        const auto encrypted =
            EncryptDigestRc2(std::vector<std::uint8_t>(md5.begin(), md5.end()), kPassphrase, c.parameters);
        ASSERT_TRUE(encrypted) << c.cipher;
        EXPECT_EQ(expected.size(), 24u) << c.cipher;
        EXPECT_EQ(HexUpper(*encrypted), Hex(expected)) << c.cipher;
    }
}

TEST_F(UpdateDigest, AFileThatCannotBeReadHasNoDigest)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ComputeUpdateDigest(fd, kPassphrase), std::nullopt);
    ::close(fd);
}

} // namespace
