#pragma once

#include <string_view>

// Model file kinds by the file name's extension, in any case ("part.IGS",
// "mesh.Nas"); a NASTRAN bulk-data file may also end in ".bdf".
enum FileKind : int {
    FILE_KIND_UNKNOWN = 0,
    FILE_KIND_IGES = 11,
    FILE_KIND_LIN = 12,
    FILE_KIND_VDAFS = 13,
    FILE_KIND_NASTRAN = 14,
    FILE_KIND_RESULT = 15,
    FILE_KIND_DECK = 16,
    FILE_KIND_SPRINGBACK_DECK = 17,
    FILE_KIND_STEP = 18,
    FILE_KIND_DXF = 19,
    FILE_KIND_MOD = 20,
};

// The kind of the extension after the last dot of the path's file name; 0 for
// none, for a name without an extension and for a hidden file's (".lin").
int file_kind_from_extension(std::string_view path);
// 1 when the path names an existing file that opens for reading; 0 otherwise,
// also for a null path or a folder.
int file_is_readable(const char* path);
// Upper- or lower-cases at most n characters in place, stopping at the first NUL;
// 1 for a null buffer or n <= 0, else 0.
int to_upper_n(char* buffer, int n);
int to_lower_n(char* buffer, int n);
