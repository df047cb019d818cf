// Why a file of festling-card could not be written.
#pragma once
#include <string>

// Why a file could not be written, and whether every later file written
// into the same folder would fail the same way (no space, no permission, a
// file-size limit).
struct FileFault {
    std::string text;
    bool lasting = false;
};
