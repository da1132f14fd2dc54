#include "FileKinds.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

struct Ending {
    const char* text;
    int kind;
};

// In matching order.
constexpr Ending kEndings[] = {
    {"igs", FILE_KIND_IGES},     {"IGS", FILE_KIND_IGES},     {"iges", FILE_KIND_IGES},
    {"IGES", FILE_KIND_IGES},    {"lin", FILE_KIND_LIN},      {"LIN", FILE_KIND_LIN},
    {"vda", FILE_KIND_VDAFS},    {"VDA", FILE_KIND_VDAFS},    {"vdafs", FILE_KIND_VDAFS},
    {"VDAFS", FILE_KIND_VDAFS},  {"nas", FILE_KIND_NASTRAN},  {"NAS", FILE_KIND_NASTRAN},
    {"zvo", FILE_KIND_RESULT},   {"ZVO", FILE_KIND_RESULT},   {"zvi", FILE_KIND_DECK},
    {"ZVI", FILE_KIND_DECK},     {"spi", FILE_KIND_SPRINGBACK_DECK}, {"SPI", FILE_KIND_SPRINGBACK_DECK},
    {"mod", FILE_KIND_MOD},      {"MOD", FILE_KIND_MOD},      {"Stp", FILE_KIND_STEP},
    {"stp", FILE_KIND_STEP},     {"STP", FILE_KIND_STEP},     {"Step", FILE_KIND_STEP},
    {"step", FILE_KIND_STEP},    {"STEP", FILE_KIND_STEP},    {"Dxf", FILE_KIND_DXF},
    {"dxf", FILE_KIND_DXF},      {"DXF", FILE_KIND_DXF},
};

int change_case(char* buffer, int n, bool upper) {
    if (buffer == nullptr || n <= 0) return 1;
    for (int i = 0; i < n && buffer[i] != '\0'; ++i) {
        const char c = buffer[i];
        if (upper && c >= 'a' && c <= 'z') buffer[i] = char(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') buffer[i] = char(c - 'A' + 'a');
    }
    return 0;
}

}  // namespace

int file_kind_from_extension(std::string_view path) {
    for (const Ending& e : kEndings)
        if (path.ends_with(e.text)) return e.kind;
    return FILE_KIND_UNKNOWN;
}

int file_is_readable(const char* path) {
    if (path == nullptr) return 0;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return 0;
    struct stat info;
    const bool folder = fstat(fileno(f), &info) == 0 && S_ISDIR(info.st_mode);
    std::fclose(f);
    return folder ? 0 : 1;
}

int to_upper_n(char* buffer, int n) { return change_case(buffer, n, true); }
int to_lower_n(char* buffer, int n) { return change_case(buffer, n, false); }
