/* HMAC-SHA256 for application-scoped digests (see VekApplicationDigest.h). Plain C that calls
 * no library function, so that it compiles into any host, with or without a C runtime. */
#include "VekApplicationDigest.h"

#define BLOCK 64
#define HASH 32

typedef unsigned int Word; /* at least 32 bits; every sum is masked to 32 */

typedef struct Sha256 {
    Word State[8];
    unsigned char Block[BLOCK];
    size_t Filled;               /* bytes in Block */
    unsigned long long Length;   /* bytes hashed in all */
} Sha256;

static const Word RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

#define MASK(x) ((x) & 0xffffffffu)
#define ROTATE(x, n) MASK(((x) >> (n)) | ((x) << (32 - (n))))

static void Compress(Word state[8], const unsigned char block[BLOCK]) {
    Word w[64], a, b, c, d, e, f, g, h;
    int i;
    for (i = 0; i < 16; ++i)
        w[i] = ((Word)block[4 * i] << 24) | ((Word)block[4 * i + 1] << 16) | ((Word)block[4 * i + 2] << 8) |
               (Word)block[4 * i + 3];
    for (i = 16; i < 64; ++i) {
        Word s0 = ROTATE(w[i - 15], 7) ^ ROTATE(w[i - 15], 18) ^ (w[i - 15] >> 3);
        Word s1 = ROTATE(w[i - 2], 17) ^ ROTATE(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = MASK(w[i - 16] + s0 + w[i - 7] + s1);
    }
    a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6], h = state[7];
    for (i = 0; i < 64; ++i) {
        Word t1 = MASK(h + (ROTATE(e, 6) ^ ROTATE(e, 11) ^ ROTATE(e, 25)) + ((e & f) ^ (~e & g)) +
                       RoundConstants[i] + w[i]);
        Word t2 = MASK((ROTATE(a, 2) ^ ROTATE(a, 13) ^ ROTATE(a, 22)) + ((a & b) ^ (a & c) ^ (b & c)));
        h = g, g = f, f = e, e = MASK(d + t1), d = c, c = b, b = a, a = MASK(t1 + t2);
    }
    state[0] = MASK(state[0] + a), state[1] = MASK(state[1] + b), state[2] = MASK(state[2] + c);
    state[3] = MASK(state[3] + d), state[4] = MASK(state[4] + e), state[5] = MASK(state[5] + f);
    state[6] = MASK(state[6] + g), state[7] = MASK(state[7] + h);
}

static void Start(Sha256* hash) {
    static const Word initial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    int i;
    for (i = 0; i < 8; ++i) hash->State[i] = initial[i];
    hash->Filled = 0;
    hash->Length = 0;
}

static void Add(Sha256* hash, const unsigned char* data, size_t length) {
    size_t i;
    for (i = 0; i < length; ++i) {
        hash->Block[hash->Filled++] = data[i];
        if (hash->Filled == BLOCK) {
            Compress(hash->State, hash->Block);
            hash->Filled = 0;
        }
    }
    hash->Length += length;
}

static void Finish(Sha256* hash, unsigned char out[HASH]) {
    const unsigned long long bits = hash->Length * 8u;
    const unsigned char one = 0x80, zero = 0;
    unsigned char length[8];
    int i;
    for (i = 0; i < 8; ++i) length[i] = (unsigned char)(bits >> (56 - 8 * i));
    Add(hash, &one, 1);
    while (hash->Filled != BLOCK - 8) Add(hash, &zero, 1);
    Add(hash, length, 8);
    for (i = 0; i < 8; ++i) {
        out[4 * i] = (unsigned char)(hash->State[i] >> 24);
        out[4 * i + 1] = (unsigned char)(hash->State[i] >> 16);
        out[4 * i + 2] = (unsigned char)(hash->State[i] >> 8);
        out[4 * i + 3] = (unsigned char)hash->State[i];
    }
}

/* Key material stays in no stack frame after the call; the volatile stores are not dropped. */
static void Wipe(void* data, size_t length) {
    volatile unsigned char* bytes = (volatile unsigned char*)data;
    while (length-- > 0) *bytes++ = 0;
}

int VekHmacSha256(const unsigned char* key, size_t keyLength, const unsigned char* message,
                  size_t messageLength, unsigned char* out) {
    unsigned char padded[BLOCK], inner[HASH], result[HASH];
    Sha256 hash;
    size_t i;
    if (key == 0 || keyLength == 0 || out == 0 || (message == 0 && messageLength != 0))
        return VEK_APPLICATION_DIGEST_REFUSED;

    /* A key longer than a block is replaced by its hash; every key is then padded with zeros. */
    for (i = 0; i < BLOCK; ++i) padded[i] = 0;
    if (keyLength > BLOCK) {
        Start(&hash);
        Add(&hash, key, keyLength);
        Finish(&hash, padded);
    } else {
        for (i = 0; i < keyLength; ++i) padded[i] = key[i];
    }

    for (i = 0; i < BLOCK; ++i) padded[i] ^= 0x36;
    Start(&hash);
    Add(&hash, padded, BLOCK);
    Add(&hash, message, messageLength);
    Finish(&hash, inner);

    for (i = 0; i < BLOCK; ++i) padded[i] ^= 0x36 ^ 0x5c;
    Start(&hash);
    Add(&hash, padded, BLOCK);
    Add(&hash, inner, HASH);
    Finish(&hash, result);

    /* Written only now, so out may be the message. */
    for (i = 0; i < HASH; ++i) out[i] = result[i];
    Wipe(padded, sizeof padded);
    Wipe(inner, sizeof inner);
    Wipe(result, sizeof result);
    Wipe(&hash, sizeof hash);
    return VEK_APPLICATION_DIGEST_WRITTEN;
}

int VekApplicationDigest(const unsigned char* key, size_t keyLength, const unsigned char* digest,
                         unsigned char* out) {
    return VekHmacSha256(key, keyLength, digest, HASH, out);
}
