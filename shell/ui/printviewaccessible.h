// What a screen reader learns of a print view: a read-only multi-line text
// named by its window's caption, whose characters, lines, cursor and
// selection it can read and walk.
#pragma once

namespace shell {

// Registers the accessible interface of PrintView with Qt (once per
// program; every print view calls it).
void installPrintViewAccessibility();

}  // namespace shell
