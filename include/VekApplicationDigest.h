/* Application-scoped digests. Every host that loads the library on one machine reads the same
 * binding digests, so two applications that store them hold values that can be joined across
 * their records. A host that stores or sends VekApplicationDigest's result instead, under a key
 * of its own, holds values that only that key reproduces: HMAC-SHA256 (RFC 2104) of the 32-byte
 * binding digest.
 *
 * Use one key per application (at least 32 random bytes, kept with the application, not per
 * machine), derive every stored digest with it, and store and send only the derived values.
 * Equal binding digests give equal derived ones, so the match decision (VekMatchPolicy.h) takes
 * the same decision on derived sets as on the raw ones: derive both, then compare.
 *
 * Compile VekApplicationDigest.c into the host; it needs nothing but the C language (its
 * SHA-256 is the standard one, its own, not the library's digest) and does not call the DLL.
 */
#ifndef VEK_APPLICATION_DIGEST_H
#define VEK_APPLICATION_DIGEST_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VEK_APPLICATION_DIGEST_WRITTEN 1
#define VEK_APPLICATION_DIGEST_REFUSED 0

/* Writes HMAC-SHA256(key, digest[0..31]) to out[0..31] and returns WRITTEN. Returns REFUSED
 * and leaves out untouched for a null pointer or an empty key. out may be digest. */
int VekApplicationDigest(const unsigned char* key, size_t keyLength, const unsigned char* digest,
                         unsigned char* out);

/* The same over a message of any length (message may be null when messageLength is 0). */
int VekHmacSha256(const unsigned char* key, size_t keyLength, const unsigned char* message,
                  size_t messageLength, unsigned char* out);

#ifdef __cplusplus
}
#endif

#endif
