/* The child of the process runner's test: prints each argument it was given, as its C
   runtime split the command line, in hexadecimal on a line of its own (an empty argument
   gives an empty line), and exits with the number of arguments. */

#include <stdio.h>

int main(int argc, char** argv) {
    int i;
    const unsigned char* c;
    for (i = 1; i < argc; ++i) {
        for (c = (const unsigned char*)argv[i]; *c != 0; ++c) printf("%02x", *c);
        printf("\n");
    }
    return argc - 1;
}
