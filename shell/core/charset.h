// 8-bit character sets of printed text.
//
// Report files and print windows hold one byte per character, so that a
// column of a report line is a byte count.  The programs write Latin-1
// (ISO 8859-1); a program that prints Greek letters, such as a small sigma
// for a standard error, writes them in the Greek set ISO 8859-7, whose
// upper half holds the Greek alphabet, and shows its window in that set
// (PrintView::setCharset).
#pragma once

namespace shell {

enum class Charset { Latin1, Greek };

// The Greek small letter sigma in ISO 8859-7.
inline constexpr char kGreekSigma = '\xF3';

// The Unicode character that a byte stands for in a character set; 0 for a
// byte that the set leaves undefined.
char16_t charsetChar(Charset charset, unsigned char byte);

}  // namespace shell
