/* A C host that includes the public header and links against the import library, as a
 * host application does: it shows that the stdcall declarations and the library agree. */
#include <stdio.h>
#include <string.h>

#include "VekNativeSupportX32.h"

int main(void) {
    unsigned char first[32], second[32];
    memset(first, 0x00, sizeof first);
    memset(second, 0xFF, sizeof second);
    GetBindingUserName(first);
    GetBindingUserName(second);
    if (memcmp(first, second, sizeof first) != 0) {
        printf("GetBindingUserName wrote no digest through the import library\n");
        return 1;
    }
    printf("linked and called through the import library\n");
    return 0;
}
