// Stands in for curl.exe in the test of the guides' download line: records
// the arguments of each call, as the program received them, and fetches
// nothing. Each call appends to curl-arguments.txt in the working folder the
// count of its arguments, then each argument on a line of its own.
#include <cstdio>

int main(int argc, char** argv) {
    std::FILE* const record = std::fopen("curl-arguments.txt", "ab");
    if (record == nullptr) {
        return 2;
    }
    std::fprintf(record, "%d\n", argc - 1);
    for (int at = 1; at < argc; ++at) {
        std::fprintf(record, "%s\n", argv[at]);
    }
    return std::fclose(record) == 0 ? 0 : 2;
}
