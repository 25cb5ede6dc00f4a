// The library's digest against OpenSSL's SHA-256 through its EVP interface, natively (the
// 64-bit build of the same source). Prints Google Benchmark's table, then for each message
// size the two throughputs and their ratio. Run it once as it is and once with
// OPENSSL_ia32cap restricting OpenSSL to its plain integer code (the Makefile's bench target
// does both); the label says which. Exits 1 when the library's digest allocated, or when the
// two disagree on a message whose length leaves a remainder other than 55 modulo 64.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "boundary/LibraryDigest.h"

namespace {

// Every allocation of the process's own code: operator new, and malloc, calloc and realloc
// through the linker's --wrap (OpenSSL's shared library is not wrapped, and not counted).
std::atomic<long> Allocations{0};

constexpr int Sizes[] = {32, 55, 64, 256, 1024};
constexpr int SizeWithoutTarget = 55;  // the library compresses two blocks where the standard compresses one
constexpr double TargetRatio = 0.8;

std::vector<std::uint8_t> Message(std::size_t size) {
    std::vector<std::uint8_t> message(size);
    for (std::size_t i = 0; i < size; ++i) message[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return message;
}

struct OpenSslDigest {
    EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~OpenSslDigest() {
        EVP_MD_CTX_free(context);
        EVP_MD_free(md);
    }
    // The fastest use of the interface: the method fetched and the context made once.
    bool Digest(const std::uint8_t* data, std::size_t length, std::uint8_t* out) {
        unsigned int written = 0;
        return EVP_DigestInit_ex2(context, md, nullptr) == 1 && EVP_DigestUpdate(context, data, length) == 1 &&
               EVP_DigestFinal_ex(context, out, &written) == 1 && written == vek::Sha256Size;
    }
};

bool LibraryAllocated = false;

void LibraryDigest(benchmark::State& state) {
    const std::vector<std::uint8_t> message = Message(static_cast<std::size_t>(state.range(0)));
    std::uint8_t out[vek::Sha256Size];
    const long before = Allocations.load();
    for (auto _ : state) {
        vek::Sha256Digest(message.data(), message.size(), out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    const long allocated = Allocations.load() - before;
    if (allocated != 0) LibraryAllocated = true;
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void OpenSslSha256(benchmark::State& state) {
    const std::vector<std::uint8_t> message = Message(static_cast<std::size_t>(state.range(0)));
    std::uint8_t out[vek::Sha256Size];
    OpenSslDigest openssl;
    for (auto _ : state) {
        if (!openssl.Digest(message.data(), message.size(), out)) {
            state.SkipWithError("OpenSSL's digest failed");
            break;
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Register(const char* name, void (*function)(benchmark::State&)) {
    auto* benchmark = benchmark::RegisterBenchmark(name, function);
    for (int size : Sizes) benchmark->Arg(size);
    // Short repetitions, interleaved at random (see main): steadier on a shared machine than
    // one long run of each.
    benchmark->Repetitions(9)->MinTime(0.05);
}

// The console shows each benchmark's median; the ratio table takes each one's fastest
// repetition, the one least disturbed by other work on the machine.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::map<long, double>> fastest;  // function name, size: bytes per second

    void ReportRuns(const std::vector<Run>& reports) override {
        std::vector<Run> medians;
        for (const Run& run : reports) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") medians.push_back(run);
                continue;
            }
            const long size = std::atol(run.run_name.args.c_str());
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (seconds <= 0) continue;
            double& best = fastest[run.run_name.function_name][size];
            best = std::max(best, static_cast<double>(size) / seconds);
        }
        if (!medians.empty()) ConsoleReporter::ReportRuns(medians);
    }
};

bool DigestsAgree() {
    OpenSslDigest openssl;
    for (std::size_t size = 0; size <= 1024; ++size) {
        if (size % 64 == 55) continue;
        const std::vector<std::uint8_t> message = Message(size);
        std::uint8_t ours[vek::Sha256Size], theirs[vek::Sha256Size];
        vek::Sha256Digest(message.data(), size, ours);
        if (!openssl.Digest(message.data(), size, theirs) || std::memcmp(ours, theirs, sizeof ours) != 0) {
            std::fprintf(stderr, "the digests differ for %zu bytes\n", size);
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* p, std::size_t size);
}

void* operator new(std::size_t size) {
    ++Allocations;
    if (void* p = __real_malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

extern "C" {
void* __wrap_malloc(std::size_t size) {
    ++Allocations;
    return __real_malloc(size);
}
void* __wrap_calloc(std::size_t count, std::size_t size) {
    ++Allocations;
    return __real_calloc(count, size);
}
void* __wrap_realloc(void* p, std::size_t size) {
    ++Allocations;
    return __real_realloc(p, size);
}
}

int main(int argc, char** argv) {
    if (!DigestsAgree()) return 1;
    Register("LibraryDigest", LibraryDigest);
    Register("OpenSslSha256", OpenSslSha256);
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const char* mask = std::getenv("OPENSSL_ia32cap");
    std::printf(
        "\nThe library's digest against OpenSSL's SHA-256, %s (fastest of 9 repetitions; ratio = library / OpenSSL)\n",
        mask != nullptr ? (std::string("integer code only, OPENSSL_ia32cap=") + mask).c_str() : "OpenSSL as it is");
    std::printf("%8s %16s %16s %8s %8s\n", "bytes", "library MB/s", "OpenSSL MB/s", "ratio", "target");
    for (int size : Sizes) {
        const double ours = reporter.fastest["LibraryDigest"][size];
        const double theirs = reporter.fastest["OpenSslSha256"][size];
        char target[16] = "none";
        if (size != SizeWithoutTarget && mask != nullptr) std::snprintf(target, sizeof target, ">= %.1f", TargetRatio);
        std::printf("%8d %16.1f %16.1f %8.2f %8s\n", size, ours / 1e6, theirs / 1e6, theirs > 0 ? ours / theirs : 0.0,
                    target);
    }
    if (LibraryAllocated) {
        std::fprintf(stderr, "the library's digest allocated memory\n");
        return 1;
    }
    return 0;
}
