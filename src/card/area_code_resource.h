// The link table's Windows side: the area code of row 1 from the program's
// CONFIG resource. The table itself is the core's.
#pragma once
#include <windows.h>

#include "core/card_link_table.h"
#include "core/resource_ids.h"

enum { kAreaCodeResource = IDR_AREA_CODE };

// The text of CONFIG 1200 up to its size or a NUL, at most 255 characters;
// "x" when the resource is missing.
void LoadAreaCode(HINSTANCE instance, char* code, int size);
