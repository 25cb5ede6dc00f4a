/* The child of the process runner's test: prints each argument it was given, as its C
   runtime split the command line, in hexadecimal on a line of its own (an empty argument
   gives an empty line), and exits with the number of arguments. A first argument --stderr
   sends the lines to standard error instead; a first argument --hang prints them and then
   never ends. */

#include <stdio.h>
#include <string.h>
#include <windows.h>

int main(int argc, char** argv) {
    int i;
    const unsigned char* c;
    FILE* out = argc > 1 && strcmp(argv[1], "--stderr") == 0 ? stderr : stdout;
    for (i = 1; i < argc; ++i) {
        for (c = (const unsigned char*)argv[i]; *c != 0; ++c) fprintf(out, "%02x", *c);
        fprintf(out, "\n");
    }
    if (argc > 1 && strcmp(argv[1], "--hang") == 0) {
        fflush(out);
        for (;;) Sleep(1000);
    }
    return argc - 1;
}
