// The library's digest against OpenSSL's SHA-256: the same for every length whose remainder
// modulo 64 is not 55, and different for those whose remainder is 55, where the library
// moves the length field into an extra block one byte earlier than the standard does. (From
// 2^29 bytes on its 32-bit bit count wraps as well; inputs here stay far below.)

#include <openssl/evp.h>

#include <cstring>

#include "FuzzInput.h"
#include "boundary/LibraryDigest.h"

using namespace vek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t library[Sha256Size];
    Sha256Digest(data, size, library);

    std::uint8_t standard[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    VEK_FUZZ_CHECK(EVP_Digest(data, size, standard, &length, EVP_sha256(), nullptr) == 1);
    VEK_FUZZ_CHECK(length == Sha256Size);

    const bool same = std::memcmp(library, standard, Sha256Size) == 0;
    VEK_FUZZ_CHECK(same == (size % 64 != 55));
    return 0;
}
