/* Whether the binding digests a host reads now come from the machine it bound its licence
 * to. A host stores the eight digests (and whether each export wrote one) when it binds, reads
 * them again at each start, and asks VekMatchDigests whether its policy accepts the new set.
 * Compile VekMatchPolicy.c into the host; it needs nothing but the C standard library and does
 * not call the DLL. VekReport --compare A B --policy P takes the same decision on two reports.
 *
 * Recommended default, for a host that does not want to choose: VekRecommendedPolicy, most of
 * the machine's own bindings that were written at binding time, VEK_MACHINE_BINDINGS: the
 * BIOS, the drive serial, the Ethernet addresses, the baseboard and the Windows product id.
 * They carry serial numbers and addresses of this machine; the processor signature and the
 * display adapter's id name a model that many machines share, and the user name belongs to a
 * person, not to the machine. "Most" keeps a machine whose disk was replaced or that gained
 * an adapter, while two different machines rarely agree on three of those five. The BIOS
 * digest holds the firmware's version and so changes with every firmware update (about 27 %
 * of machines probed twice had one between the probes): "most" keeps such a machine too,
 * even when one other of the five changed as well.
 */
#ifndef VEK_MATCH_POLICY_H
#define VEK_MATCH_POLICY_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The bindings in the order of their ordinals: GetBindingBios is ordinal 1, index 0. The
 * values are fixed for good: a later release adds a binding as the next value, before
 * VEK_BINDING_COUNT, so a set of digests stored by index keeps its meaning. */
enum VekBinding {
    VEK_BINDING_BIOS,
    VEK_BINDING_HARD_DRIVE,
    VEK_BINDING_MAC_ADDRESS,
    VEK_BINDING_MOTHER_BOARD,
    VEK_BINDING_PROCESSOR,
    VEK_BINDING_USER_NAME,
    VEK_BINDING_VIDEO,
    VEK_BINDING_WINDOWS,
    VEK_BINDING_COUNT
};

#define VEK_BINDING_BIT(binding) (1u << (binding))
#define VEK_MACHINE_BINDINGS                                                                \
    (VEK_BINDING_BIT(VEK_BINDING_BIOS) | VEK_BINDING_BIT(VEK_BINDING_HARD_DRIVE) |          \
     VEK_BINDING_BIT(VEK_BINDING_MAC_ADDRESS) | VEK_BINDING_BIT(VEK_BINDING_MOTHER_BOARD) | \
     VEK_BINDING_BIT(VEK_BINDING_WINDOWS))

/* One export's result. Call it on a buffer of zeros and on one of 0xFF bytes: it wrote a
 * digest when both hold the same 32 bytes, and left the buffer untouched otherwise. */
typedef struct VekBindingDigest {
    unsigned char Digest[32];
    int Written; /* 1: the export wrote Digest; 0: it wrote nothing (Digest is not read) */
} VekBindingDigest;

enum VekPolicyKind {
    VEK_POLICY_ANY = 1, /* at least one counted binding is equal */
    VEK_POLICY_TWO,     /* at least two */
    VEK_POLICY_MOST,    /* more than half */
    VEK_POLICY_ALL,     /* every one */
    VEK_POLICY_WEIGHTS  /* the weights of the equal bindings add up to the threshold */
};

#define VEK_WEIGHT_MAX 1000u

typedef struct VekMatchPolicy {
    int Kind; /* a VekPolicyKind */
    /* ANY, TWO, MOST, ALL: the counted bindings, a VEK_BINDING_BIT each; 0 counts those the
     * stored set has written. A counted binding that either set lacks is not equal. */
    unsigned Bindings;
    /* WEIGHTS: each binding's weight, at most VEK_WEIGHT_MAX; those of weight 0 are not
     * counted. Threshold is at least 1 and at most the sum of the weights. Both are 0 for
     * the other kinds, as Bindings is 0 for WEIGHTS. */
    unsigned Weights[VEK_BINDING_COUNT];
    unsigned Threshold;
} VekMatchPolicy;

typedef struct VekMatchResult {
    unsigned Counted; /* the bindings the vote counted, a VEK_BINDING_BIT each */
    unsigned Matched; /* of those, the ones both sets wrote with the same 32 bytes */
    unsigned Score;   /* how many matched, or the sum of their weights */
    unsigned Needed;  /* the score the policy asks for */
} VekMatchResult;

#define VEK_MATCH_REJECTED 0
#define VEK_MATCH_ACCEPTED 1
#define VEK_MATCH_REFUSED (-1)

/* stored and current each hold count entries, index VEK_BINDING_... (count at most
 * VEK_BINDING_COUNT: a host that keeps fewer keeps the first ones). Returns ACCEPTED or
 * REJECTED and fills result; returns REFUSED without reading the sets for a null pointer, a
 * count of 0 or above VEK_BINDING_COUNT, a Written other than 0 or 1, or a policy out of range
 * (an unknown kind, a binding or weight beyond count, a weight above VEK_WEIGHT_MAX, a
 * threshold of 0 or above the weights' sum, fields of the other shape set); result, when it is
 * not null, is then all zero. */
int VekMatchDigests(const VekBindingDigest* stored, const VekBindingDigest* current, size_t count,
                    const VekMatchPolicy* policy, VekMatchResult* result);

/* Fills policy with the recommended default for the stored set: MOST over the machine
 * bindings it has written (see above). Returns 1, or 0 for a null pointer or a count out of
 * range (policy is then untouched), as VekMatchDigests refuses them. */
int VekRecommendedPolicy(const VekBindingDigest* stored, size_t count, VekMatchPolicy* policy);

#ifdef __cplusplus
}
#endif

#endif
