#pragma once
// The small UTF-16 string functions of the text code: texts are 16-bit units
// ended by 0.
#include <cstddef>

// Widens each byte of a 7-bit text into one unit; a null dst does nothing.
void AsciiToUnicode(const char* src, char16_t* dst);
// Decodes UTF-8 up to its 0 byte into dst (ended by 0): one-, two- and
// three-byte forms; a stray continuation byte or a four-byte lead is
// skipped; a lead whose continuation bytes are missing gives U+FFFD and
// decoding goes on at the first byte it did not take. dst needs room for
// one unit a byte and the terminator.
void UTF8ToUnicode(const unsigned char* src, char16_t* dst);
// The same into room units at most (the terminator among them).
void UTF8ToUnicode(const unsigned char* src, char16_t* dst, size_t room);
// The code of the first character by the same rules; 0 for a skipped byte.
char16_t UTF8ToUnicode(const unsigned char* src);

namespace Unicode {
size_t Strlen(const char16_t* s);
// Copies with the terminator; a null dst gives null.
char16_t* Strcpy(char16_t* dst, const char16_t* src);
// At most n - 1 units and always a terminator (n counts it); a null dst
// or n of 0 does nothing.
void Strncpy(char16_t* dst, const char16_t* src, size_t n);
// 0 when equal over n units or up to a common terminator, else the
// difference of the first unequal units.
int Strncmp(const char16_t* a, const char16_t* b, size_t n);
}  // namespace Unicode
