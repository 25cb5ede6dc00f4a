#include "boundary/LibraryDigest.h"

#include "support/ByteOrder.h"

namespace vek {
namespace {

// The state of one digest computation; it lives only inside one Sha256Digest call.
struct Sha256Context {
    std::uint32_t State[8];
    std::uint32_t BitCount;  // bits of the blocks compressed so far; wraps modulo 2^32
    std::uint32_t Fill;      // bytes in Block, 0 to 63 between steps
    std::uint8_t Block[64];
};

constexpr std::uint32_t RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr std::uint32_t InitialState[8] = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

constexpr std::uint32_t RotateRight(std::uint32_t x, unsigned n) { return (x >> n) | (x << (32 - n)); }

void ZeroBlock(Sha256Context& context, std::uint32_t from, std::uint32_t to) {
    for (std::uint32_t i = from; i < to; ++i) context.Block[i] = 0;
}

// Written out so that the compiler sees a byte swap of one load.
std::uint32_t ReadWord(const std::uint8_t* bytes) {
    return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
           (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]);
}

// One round. Instead of moving all eight working variables along, each round writes only
// the two that change (d becomes the new e, h the new a) and the next round names the
// variables one place further on.
inline void Round(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t& d, std::uint32_t e, std::uint32_t f,
                  std::uint32_t g, std::uint32_t& h, std::uint32_t constantPlusWord) {
    const std::uint32_t sum1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
    const std::uint32_t choose = g ^ (e & (f ^ g));
    const std::uint32_t t1 = h + sum1 + choose + constantPlusWord;
    const std::uint32_t sum0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
    const std::uint32_t majority = (a & b) | (c & (a | b));
    d += t1;
    h = t1 + sum0 + majority;
}

// The standard compression of one 64-byte block into the state.
void CompressBlock(std::uint32_t (&state)[8], const std::uint8_t* block) {
    std::uint32_t w[64];
    for (int t = 0; t < 16; ++t) w[t] = ReadWord(block + 4 * t);
    for (int t = 16; t < 64; ++t) {
        const std::uint32_t s0 = RotateRight(w[t - 15], 7) ^ RotateRight(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const std::uint32_t s1 = RotateRight(w[t - 2], 17) ^ RotateRight(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }

    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int t = 0; t < 64; t += 8) {
        Round(a, b, c, d, e, f, g, h, RoundConstants[t] + w[t]);
        Round(h, a, b, c, d, e, f, g, RoundConstants[t + 1] + w[t + 1]);
        Round(g, h, a, b, c, d, e, f, RoundConstants[t + 2] + w[t + 2]);
        Round(f, g, h, a, b, c, d, e, RoundConstants[t + 3] + w[t + 3]);
        Round(e, f, g, h, a, b, c, d, RoundConstants[t + 4] + w[t + 4]);
        Round(d, e, f, g, h, a, b, c, RoundConstants[t + 5] + w[t + 5]);
        Round(c, d, e, f, g, h, a, b, RoundConstants[t + 6] + w[t + 6]);
        Round(b, c, d, e, f, g, h, a, RoundConstants[t + 7] + w[t + 7]);
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

// Compresses the 64 bytes of Block into State.
void Sha256Compress(Sha256Context& context) { CompressBlock(context.State, context.Block); }

// The final stage: padding, length field and output of the 32 bytes.
void Sha256Finish(Sha256Context& context, std::uint8_t* out) {
    context.BitCount += 8 * context.Fill;  // a 32-bit count, wrapping like the stored identifiers expect

    // The padding bit.
    context.Block[context.Fill++] = 0x80;

    // Not the standard threshold: with 55 message bytes left the length field already moves
    // into an extra block. Identifiers of 55, 119, 183, ... bytes depend on this.
    if (context.Fill >= 56) {
        ZeroBlock(context, context.Fill, 64);
        Sha256Compress(context);
        context.Fill = 0;
    }
    ZeroBlock(context, context.Fill, 56);

    // The 64-bit length field carries the 32-bit count in its low half.
    ZeroBlock(context, 56, 60);
    big_endian::Put32(context.Block, 60, context.BitCount);
    Sha256Compress(context);

    const std::span<std::uint8_t, Sha256Size> digest(out, Sha256Size);
    for (int i = 0; i < 8; ++i) big_endian::Put32(digest, 4 * i, context.State[i]);
}

}  // namespace

void Sha256Digest(const std::uint8_t* data, std::size_t length, std::uint8_t* out) {
    Sha256Context context;
    for (int i = 0; i < 8; ++i) context.State[i] = InitialState[i];
    context.BitCount = 0;

    // Whole blocks straight from the message; only the rest is copied.
    std::size_t done = 0;
    for (; length - done >= 64; done += 64) {
        CompressBlock(context.State, data + done);
        context.BitCount += 512;
    }
    context.Fill = static_cast<std::uint32_t>(length - done);
    for (std::uint32_t i = 0; i < context.Fill; ++i) context.Block[i] = data[done + i];
    Sha256Finish(context, out);
}

}  // namespace vek
