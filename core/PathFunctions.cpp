/*
 * Splits paths purely as text and asks the file system only in the two file helpers, which use the
 * error-code calls and turn a failure into false. Title and extension are cut from the file name
 * part, so a dot in a folder name does not count.
 */
#include "PathFunctions.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {

size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}

std::string FileNamePart(const std::string& path)
{
    const size_t sep = LastSeparator(path);
    // A path ending in a separator gives an empty name.
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

} // namespace

QZVString GetPathDirectory(const QZVString& path)
{
    const std::string text = path.ToStdString();
    const size_t sep = LastSeparator(text);
    return sep == std::string::npos ? QZVString() : QZVString(text.substr(0, sep + 1));
}

QZVString GetPathFileName(const QZVString& path)
{
    return QZVString(FileNamePart(path.ToStdString()));
}

QZVString GetPathTitle(const QZVString& path)
{
    const std::string name = FileNamePart(path.ToStdString());
    const size_t dot = name.find_last_of('.');
    // The last dot decides: "a.tar.gz" gives "a.tar", and ".cfg" gives an empty title.
    return QZVString(dot == std::string::npos ? name : name.substr(0, dot));
}

QZVString GetPathExtension(const QZVString& path)
{
    const std::string name = FileNamePart(path.ToStdString());
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? QZVString() : QZVString(name.substr(dot + 1));
}

bool FileExists(const QZVString& path)
{
    if (path.IsEmpty())
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(path.ToStdString()), error);
}

bool FileDelete(const QZVString& path)
{
    if (path.IsEmpty())
        return false;
    std::error_code error;
    // A file that was not there also gives false, because remove reports whether it deleted
    // something.
    return std::filesystem::remove(std::filesystem::path(path.ToStdString()), error) && !error;
}
