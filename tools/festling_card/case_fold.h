// File names compared as Windows compares them: each character folded by
// Unicode's simple case folding, so that "Ärger" and "ärger" are one name
// (as they are on Windows, exFAT and macOS) while "straße" and "STRASSE",
// which only full folding joins, stay two.
#pragma once
#include <stdint.h>

#include <string>

// The simple case folding of one code point (itself when it has none).
uint32_t SimpleCaseFold(uint32_t codePoint);

// The name with every character folded; the name as it is when it is not
// UTF-8 text (such names are refused before they are compared).
std::string FoldedName(const std::string& name);
