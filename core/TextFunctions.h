#pragma once

// True when the text is an unsigned whole number: optional leading blanks,
// at least one digit, optional trailing blanks; false for null, empty or any
// other character (signs included).
bool IsIntegerText(const char* text);
