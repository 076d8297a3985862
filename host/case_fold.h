// Case folding for searches that do not regard case.
#pragma once

// The code point that `code` is compared as when case does not count: its
// simple case folding (one code point for one), or `code` itself.
char32_t FoldCase(char32_t code);
