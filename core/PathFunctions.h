#pragma once

#include "QZVString.h"

// Path and file helpers. Both '/' and '\\' count as folder separators, so
// that paths written by older Windows files are split the same way.

// Folder part of a path with its trailing separator ("" when the path has none).
QZVString GetPathDirectory(const QZVString& path);
// File name with its extension, without folder.
QZVString GetPathFileName(const QZVString& path);
// File name without folder and extension (the part between the last separator
// and the last '.' of the name); "" when there is none.
QZVString GetPathTitle(const QZVString& path);
// Extension without the dot ("" when the name has none).
QZVString GetPathExtension(const QZVString& path);

// True when a path is given and a regular file of that name exists.
bool FileExists(const QZVString& path);
// Deletes the file; false on an empty path or when deleting fails.
bool FileDelete(const QZVString& path);
