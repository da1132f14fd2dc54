// Picture files of rendered views and charts: the format a file name asks for
// and the TIFF and JPEG encoders of 24-bit RGB rows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace picture {

enum class PictureFormat { Tiff, Jpeg };

// The format a path asks for (case-sensitive): ".jpg" anywhere gives JPEG, else
// ".tif" gives TIFF, else ".tif" is appended and the format is TIFF.
PictureFormat PictureFormatFor(std::string& path);

// Encoders of rows of 24-bit RGB, top row first, onto an open file; false with
// the reason in error. TIFF: 8 bits, 3 samples, one row per strip; JPEG: quality 95.
bool WriteTiff(std::FILE* file, int width, int height, const std::vector<std::uint8_t>& rgb, std::string& error);
bool WriteJpeg(std::FILE* file, int width, int height, const std::vector<std::uint8_t>& rgb, std::string& error);

}  // namespace picture
