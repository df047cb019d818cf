// A call the page's script makes into the module: the build exports every
// function so marked, under its name with a leading underscore, and no
// other (no list of them is kept anywhere else).
#pragma once

#define WEB_CALL extern "C" __attribute__((used))
