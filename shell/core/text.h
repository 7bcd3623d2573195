// The suite's one rule for text: UTF-8.
//
// Every file the programs write (reports, job files written back, the
// digitizer's coordinate file) and every window holds UTF-8, and report
// lines still end with CR LF.  A Greek letter such as the small sigma of a
// standard error is its two UTF-8 bytes, like any other letter.
//
// Columns count characters (Unicode code points), not bytes: a tab item, the
// width of a mask and a name padded to 20 places all mean 20 characters, so
// "Variance factor σο:.." keeps its value where one-byte letters would.
//
// Input files are read as UTF-8.  Older Windows programs save titles and
// point names in their 8-bit code page, Windows-1252 (Western Europe), whose
// letters above 0x7F are not valid UTF-8 on their own.  A byte that is not
// part of a valid UTF-8 sequence is therefore taken as the Windows-1252
// character of that byte: "M\xFCller" reads as "Müller" and 0x80 as "€".
// The five bytes that Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) stand for the C1 control characters of the same number, as
// web browsers read them, so no byte of a name is ever dropped.  The field
// reader turns input text into UTF-8 this way (utf8FromInput), so from then
// on every text a program holds is valid UTF-8.
//
// A window that is handed bytes which are not valid UTF-8 (which no program
// prints, since its texts are UTF-8 by then) shows them by the same rule,
// one character per byte, rather than dropping them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace shell {

// The Greek small sigma of a standard error ("σ"), as its UTF-8 bytes.
inline constexpr const char* kSmallSigma = "\xCF\x83";

// The character that starts at text[at], and moves `at` past it: a whole
// valid UTF-8 sequence (no overlong forms, surrogates or values above
// U+10FFFF), or else the one byte text[at] read as Windows-1252.
// `at` must be below text.size().
char32_t nextCharacter(std::string_view text, std::size_t& at);

// Characters in the text, by the reading of nextCharacter: every valid UTF-8
// sequence counts one, every other byte one.
std::size_t characterCount(std::string_view text);

// The byte offset where character `n` (from 0) of the text starts; the
// text's size when it has no more than n characters.
std::size_t byteOffsetOfCharacter(std::string_view text, std::size_t n);

// True when every byte of the text is part of a valid UTF-8 sequence.
bool isValidUtf8(std::string_view text);

// Appends a character as UTF-8.
void appendUtf8(std::string& out, char32_t c);

// Input text as UTF-8: valid sequences kept as they are, every other byte
// turned into its Windows-1252 character.
std::string utf8FromInput(std::string_view text);

// The text cut after `width` characters (never inside a character) or filled
// with blanks up to `width` characters: the fixed-width names and titles of
// the tables.
std::string fitToWidth(std::string_view text, std::size_t width);

// A file name as messages show it.  A name may hold any byte but '/' and
// NUL, and a message goes to a terminal: an escape sequence in a name could
// clear the screen or retitle the window, and a line end could forge a
// second message line.  So control characters (C0, DEL and the C1 range,
// as UTF-8 or as single bytes) are written as escapes, as coreutils quotes
// names: "\n", "\t", "\r", others as "\" and three octal digits ("\033");
// a backslash is doubled so that an escape cannot be forged either.
// Printable text, UTF-8 letters included, is kept as it is.
std::string shownName(std::string_view name);

}  // namespace shell
