/*
 * Checks the text in one forward pass: blanks, digits, blanks, then the terminator.
 */
#include "TextFunctions.h"

bool IsIntegerText(const char* text)
{
    if (text == nullptr)
        return false;
    const char* p = text;
    while (*p == ' ')
        ++p;
    const char* digits = p;
    while (*p >= '0' && *p <= '9')
        ++p;
    if (p == digits)
        return false;
    while (*p == ' ')
        ++p;
    // A blank between digits, as in 1 2, ends the scan at the 2 and gives false.
    return *p == '\0';
}
