// Throughput of Base64Encode/Base64Decode and HvMd5 beside OpenSSL's EVP routines on the same data.
// Run: build/bench/bench_base64_md5  (the "ratio" counters are ours / OpenSSL's bytes per second).
#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <random>

#include "common/hv_base64.h"
#include "common/hv_md5.h"
#include "ratio_reporter.h"

namespace {

// 1 MiB (1 << 20 = 1,048,576 bytes) of pseudo-random bytes from a fixed seed, built once, so each
// run and each library sees the same data.
const std::string& Payload()
{
    static const std::string data = [] {
        std::string s(1 << 20, '\0');
        std::mt19937 random(1);
        for (char& c : s)
            c = static_cast<char>(random());
        return s;
    }();
    return data;
}

// Built once from Payload at 4 characters per 3 bytes, rounded up: 349,526 groups give 1,398,104
// characters.
const std::string& EncodedPayload()
{
    static const std::string text = [] {
        std::string out;
        Base64Encode(reinterpret_cast<const unsigned char*>(Payload().data()), Payload().size(), out);
        return out;
    }();
    return text;
}

void BM_HvBase64Encode(benchmark::State& state)
{
    std::string out;
    for (auto _ : state) {
        Base64Encode(reinterpret_cast<const unsigned char*>(Payload().data()), Payload().size(), out);
        // DoNotOptimize keeps the result live, so the call cannot be dropped as unused.
        benchmark::DoNotOptimize(out.data());
    }
    // Encoding counts input bytes and the decode benchmarks count encoded characters, so each pair
    // measures the same quantity.
    state.SetBytesProcessed(state.iterations() * Payload().size());
}

void BM_OpenSslBase64Encode(benchmark::State& state)
{
    // One byte beyond the text for the NUL that EVP_EncodeBlock writes after it.
    std::string out(EncodedPayload().size() + 1, '\0');
    for (auto _ : state) {
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(Payload().data()), static_cast<int>(Payload().size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * Payload().size());
}

void BM_HvBase64Decode(benchmark::State& state)
{
    std::string out;
    for (auto _ : state) {
        Base64Decode(EncodedPayload(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * EncodedPayload().size());
}

void BM_OpenSslBase64Decode(benchmark::State& state)
{
    // EVP_DecodeBlock writes 3 bytes per 4 characters, padding included. 349,526 x 3 = 1,048,578,
    // two more than the payload and within the 3 spare bytes.
    std::string out(Payload().size() + 3, '\0');
    for (auto _ : state) {
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(EncodedPayload().data()),
                        static_cast<int>(EncodedPayload().size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * EncodedPayload().size());
}

void BM_HvMd5(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(HvMd5::Of(Payload()));
    state.SetBytesProcessed(state.iterations() * Payload().size());
}

void BM_OpenSslMd5(benchmark::State& state)
{
    // EVP_MAX_MD_SIZE covers any digest EVP_Digest writes, MD5's 16 bytes among them.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    for (auto _ : state) {
        EVP_Digest(Payload().data(), Payload().size(), digest, &length, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * Payload().size());
}

BENCHMARK(BM_HvBase64Encode);
BENCHMARK(BM_OpenSslBase64Encode);
BENCHMARK(BM_HvBase64Decode);
BENCHMARK(BM_OpenSslBase64Decode);
BENCHMARK(BM_HvMd5);
BENCHMARK(BM_OpenSslMd5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Each entry gives a label, our benchmark and the OpenSSL benchmark it is set beside.
    RatioReporter reporter({{"Base64Encode", "BM_HvBase64Encode", "BM_OpenSslBase64Encode"},
                            {"Base64Decode", "BM_HvBase64Decode", "BM_OpenSslBase64Decode"},
                            {"Md5", "BM_HvMd5", "BM_OpenSslMd5"}},
                           "bytes_per_second", "OpenSSL");
    // Runs every registered benchmark unless the command line filters them, reporting through the
    // ratio reporter.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
