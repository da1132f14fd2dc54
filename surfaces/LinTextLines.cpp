/*
 * Reads text lines into one static buffer that each read overwrites; skip_lin_lines starts from
 * the line already there, so a read must come before it.
 */
#include "LinTextLines.h"

#include <cstring>

namespace {

char g_line[kLinLineCapacity] = {};

}  // namespace

const char* lin_text_line() { return g_line; }

int read_text_line(std::FILE* file) {
    g_line[0] = '\0';
    if (file == nullptr) return 1;
    int c = std::fgetc(file);
    if (c == EOF) return 1;
    int n = 0;
    for (; c != EOF && c != '\n'; c = std::fgetc(file))
        if (n < kLinLineCapacity - 1) g_line[n++] = static_cast<char>(c);
    if (n > 0 && g_line[n - 1] == '\r') --n;
    g_line[n] = '\0';
    return 0;
}

int skip_lin_lines(std::FILE* file) {
    while (std::strncmp(g_line, "LINE", 4) == 0) {
        // Reading comes before the test, so the current LINE record is itself passed over.
        do {
            if (read_text_line(file) != 0) return 1;
        } while (g_line[0] != 'L' && g_line[0] != 'P' && g_line[0] != 'S');
    }
    return 0;
}
