// The resources the show reads and what each must hold, and the check that a
// parsed program carries them all. No platform calls: the program's own
// start-up check (program_check) and festling-card both use it, so that
// festling-card refuses exactly the copies the program would refuse.
#pragma once
#include <stddef.h>
#include <stdint.h>

class CPeImage;

enum ShowResourceDecoding {
    kShowResourcePresent,  // read as it is (any bytes will do)
    kShowResourceFigure,   // a FIG file whose palette and every image inflate whole
    kShowResourcePalette,  // a BMP file image with a colour table of 1 to 256 entries
    kShowResourceOptional, // read when there; absent is fine
};

struct ShowResource {
    const char* type;
    const char* name;
    ShowResourceDecoding decoding;
};

extern const ShowResource kShowResources[];
extern const size_t kShowResourceCount;

enum ProgramImageFault {
    kProgramImageSound,       // a program that can play
    kProgramImageUnmapped,    // the resource section is not mapped whole when the file runs
    kProgramImageMissing,     // a resource the show needs is not there
    kProgramImageUndecodable, // a picture or the palette does not decode
};

// What is wrong with a program image, and which resource (null when the
// fault is not one resource's).
struct ProgramImageCheck {
    ProgramImageFault fault;
    const ShowResource* resource;
};

// Checks a parsed image: every resource the show needs is there and the
// pictures and the palette decode; the first that fails is named.
ProgramImageCheck CheckShowResources(const CPeImage& image);

// Checks a parsed image as a whole program: the resource section is mapped
// whole when the file runs, then CheckShowResources.
ProgramImageCheck CheckParsedProgram(const CPeImage& image);

// True when the parsed image carries every resource the show needs.
bool CarriesShowResources(const CPeImage& image);

// True when size bytes are a PE file with a sound resource directory (every
// table and every data item inside the resource section, and the section
// mapped whole when the file runs) that carries the show's resources.
bool IsProgramImage(const uint8_t* bytes, uint32_t size);

// The resource as a user reads it ("FIG 300", "DIB IDB_PAL", "type 5 107")
// into text of size bytes (always ended).
void ShowResourceName(const ShowResource& resource, char* text, size_t size);

// One line on the fault ("its picture FIG 300 does not decode") into text.
void DescribeProgramImageCheck(const ProgramImageCheck& check, char* text, size_t size);
