// Conversions between the runtime's single-byte Latin-1 text and the UTF-8
// of terminals, screen dumps and key-script files.
#pragma once

#include <string>
#include <string_view>

namespace vendalo {

// Each byte becomes its character in UTF-8.
std::string Latin1ToUtf8(std::string_view latin1);

// Decodes UTF-8 into Latin-1.  False (with `bad_offset` set to the byte
// where it failed) when the text is not valid UTF-8 or holds a character
// above U+00FF; `out` then holds what was converted before it.
bool Utf8ToLatin1(std::string_view utf8, std::string& out, std::size_t* bad_offset);

// Lenient form for host names: characters up to U+00FF become that byte,
// characters above become '?', and a byte that does not start a valid
// sequence is taken as a Latin-1 character on its own.
std::string Utf8ToLatin1(std::string_view utf8);

// Appends the UTF-8 form of one code point (U+0000 to U+10FFFF).
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace vendalo
