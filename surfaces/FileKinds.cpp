/*
 * Classifies model files by name, checks that a path can be read and changes the case of text
 * buffers. The extension lookup compares against a table of lower-case entries, and the two public
 * case functions share one loop. Letters are converted by hand for A to Z, so results do not
 * depend on the locale and other bytes pass unchanged.
 */
#include "FileKinds.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

struct Extension {
    const char* text;  // lower case, without the dot
    int kind;
};

constexpr Extension kExtensions[] = {
    {"igs", FILE_KIND_IGES},      {"iges", FILE_KIND_IGES},    {"lin", FILE_KIND_LIN},
    {"vda", FILE_KIND_VDAFS},     {"vdafs", FILE_KIND_VDAFS},  {"nas", FILE_KIND_NASTRAN},
    {"bdf", FILE_KIND_NASTRAN},   {"zvo", FILE_KIND_RESULT},   {"zvi", FILE_KIND_DECK},
    {"spi", FILE_KIND_SPRINGBACK_DECK}, {"mod", FILE_KIND_MOD}, {"stp", FILE_KIND_STEP},
    {"step", FILE_KIND_STEP},     {"dxf", FILE_KIND_DXF},
};

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// The limit n comes before the NUL test, so a buffer of n characters without a terminator is not
// read past its end.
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
    const std::size_t slash = path.find_last_of('/');
    // Folders are cut off first, so the dot in "v1.2/part" is not taken for an extension. Only a
    // forward slash separates folders.
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The text after the name's last dot; a name that begins with its only dot
    // (".lin", a hidden file) has none.
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return FILE_KIND_UNKNOWN;
    // "part.igs.bak" gives "bak", which is not in the table; a name ending in a dot gives an empty
    // text that matches no entry.
    const std::string_view extension = name.substr(dot + 1);
    for (const Extension& e : kExtensions)
        if (sameIgnoringCase(extension, e.text)) return e.kind;
    return FILE_KIND_UNKNOWN;
}

int file_is_readable(const char* path) {
    if (path == nullptr) return 0;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return 0;
    struct stat info;
    // Opening a folder for reading can succeed on POSIX systems, so the open file's type is
    // checked too. If fstat fails, the path counts as a file.
    const bool folder = fstat(fileno(f), &info) == 0 && S_ISDIR(info.st_mode);
    std::fclose(f);
    return folder ? 0 : 1;
}

int to_upper_n(char* buffer, int n) { return change_case(buffer, n, true); }
int to_lower_n(char* buffer, int n) { return change_case(buffer, n, false); }
