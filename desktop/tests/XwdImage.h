// The whole screen as a user's dump shows it: "xwd -root" run as a child (its
// multi-visual reader takes each window's part from the window it counts it to,
// not from the screen's picture), and its XWD file decoded. The file is a
// big-endian header (header_size, file_version 7, pixmap format, depth, size,
// byte order, bits_per_pixel, bytes_per_line, visual class, colour masks,
// ncolors...), the window's name, ncolors colour entries of 12 bytes, then the
// pixel rows in the header's byte order.
#pragma once

#include <QImage>

#include <string>

namespace xwdtest {

// An XWD file of a ZPixmap image of a TrueColor or DirectColor visual with 16,
// 24 or 32 bits a pixel as an RGB32 image; a null image and the reason for any
// other or malformed file.
QImage ReadXwd(const std::string& file, std::string* error);

// "xwd -root -silent" on the display of DISPLAY, decoded; a null image and the
// reason when xwd is missing, fails, takes over a minute or writes no picture.
QImage DumpScreen(std::string* error);

}  // namespace xwdtest
