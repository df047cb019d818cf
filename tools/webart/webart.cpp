// webart OUT.bin ID=FILE.fig...: decodes the first image of each FIG file
// with the program's own decoder and writes them as one zlib stream that
// the browser inflates with DecompressionStream:
//   "FWA1", u16 count, then per picture u16 id, u16 width, u16 height and
//   width x height pixels of red, green, blue, top row first.
// webart --frames OUT.bin FILE.fig: every image of an animation (the card's)
// as one zlib stream, for the page to play as the program does:
//   "FWF1", u16 width, u16 height, i16 loop count, u16 count, then per image
//   i16 x, i16 y, u16 width, u16 height, u16 delay (hundredths of a second,
//   0 for none or a negative one), i16 disposal, u8 1 when it has a key
//   colour, u8 red, green, blue of that colour, and width x height pixels of
//   red, green, blue, alpha (0 where the pixel has the key colour, else 255),
//   top row first.
// Little-endian. Written to a temporary file renamed into place.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <zlib.h>

#include "core/fig_decoder.h"
#include "core/fig_pixels.h"

namespace {

bool ReadFile(const char* path, std::vector<uint8_t>* bytes)
{
    FILE* f = fopen(path, "rb");
    if (f == nullptr)
        return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes->insert(bytes->end(), buffer, buffer + n);
    bool ok = ferror(f) == 0;
    fclose(f);
    return ok;
}

void Put16(std::vector<uint8_t>* out, unsigned value)
{
    out->push_back(static_cast<uint8_t>(value & 0xFF));
    out->push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// Reads the FIG file at path into *fig and points *stream at it; says why not.
bool OpenFig(const char* path, std::vector<uint8_t>* fig, FigStream* stream)
{
    if (!ReadFile(path, fig)) {
        fprintf(stderr, "webart: cannot read %s\n", path);
        return false;
    }
    FigStartStream(stream, fig->data(), fig->size());
    return true;
}

bool AddPicture(int id, const char* path, std::vector<uint8_t>* pack)
{
    std::vector<uint8_t> fig;
    FigStream stream;
    if (!OpenFig(path, &fig, &stream))
        return false;
    FigImageRecord record;
    FigPixels pixels = {};
    CPixelSurface surface;
    bool ok = FigDecodeHeader(&stream) && FigDecodeImage(&stream, &record, &pixels) == kFigImageRead &&
              FigImageToSurface(stream, record, pixels, &surface) && surface.Width() <= 0xFFFF &&
              surface.Height() <= 0xFFFF;
    free(pixels.bytes);
    if (!ok) {
        fprintf(stderr, "webart: %s: no picture decodes\n", path);
        return false;
    }
    Put16(pack, static_cast<unsigned>(id));
    Put16(pack, static_cast<unsigned>(surface.Width()));
    Put16(pack, static_cast<unsigned>(surface.Height()));
    const uint32_t* p = surface.Pixels();
    for (int i = 0; i < surface.Width() * surface.Height(); ++i) {
        pack->push_back(static_cast<uint8_t>(p[i] & 0xFF));
        pack->push_back(static_cast<uint8_t>((p[i] >> 8) & 0xFF));
        pack->push_back(static_cast<uint8_t>((p[i] >> 16) & 0xFF));
    }
    return true;
}

uint16_t Clamp16(int32_t value, int32_t low, int32_t high)
{
    return static_cast<uint16_t>(value < low ? low : value > high ? high : value);
}

// Every image of the animation at path; an image that does not decode
// refuses the file, so that the page never plays out of step.
bool AddFrames(const char* path, std::vector<uint8_t>* pack)
{
    std::vector<uint8_t> fig;
    FigStream stream;
    if (!OpenFig(path, &fig, &stream))
        return false;
    if (!FigDecodeHeader(&stream) || stream.imageCount == 0) {
        fprintf(stderr, "webart: %s: no animation\n", path);
        return false;
    }
    Put16(pack, stream.width);
    Put16(pack, stream.height);
    Put16(pack, static_cast<uint16_t>(stream.loopCount));
    Put16(pack, stream.imageCount);
    for (unsigned image = 1; image <= stream.imageCount; ++image) {
        FigImageRecord record;
        FigPixels pixels = {};
        CPixelSurface surface;
        bool ok = FigDecodeImage(&stream, &record, &pixels) == kFigImageRead &&
                  FigImageToSurface(stream, record, pixels, &surface) && surface.Width() <= 0x7FFF &&
                  surface.Height() <= 0x7FFF && record.x >= -0x8000 && record.x <= 0x7FFF &&
                  record.y >= -0x8000 && record.y <= 0x7FFF;
        free(pixels.bytes);
        if (!ok) {
            fprintf(stderr, "webart: %s: image %u does not decode\n", path, image);
            return false;
        }
        // The key colour is the palette entry's colour, as the program's
        // colour-keyed draw compares colours, not indices.
        const bool keyed = record.keyIndex >= 0 && record.keyIndex <= 255;
        const uint8_t* entry = stream.palette + 4 * (keyed ? record.keyIndex : 0);
        const uint32_t key = OpaquePixel(entry[2], entry[1], entry[0]);
        Put16(pack, static_cast<uint16_t>(record.x));
        Put16(pack, static_cast<uint16_t>(record.y));
        Put16(pack, static_cast<unsigned>(surface.Width()));
        Put16(pack, static_cast<unsigned>(surface.Height()));
        Put16(pack, Clamp16(record.delay, 0, 0xFFFF));
        Put16(pack, static_cast<uint16_t>(Clamp16(record.disposal, -1, 0x7FFF)));
        pack->push_back(keyed ? 1 : 0);
        pack->push_back(entry[2]);
        pack->push_back(entry[1]);
        pack->push_back(entry[0]);
        const uint32_t* p = surface.Pixels();
        for (int i = 0; i < surface.Width() * surface.Height(); ++i) {
            pack->push_back(static_cast<uint8_t>(p[i] & 0xFF));
            pack->push_back(static_cast<uint8_t>((p[i] >> 8) & 0xFF));
            pack->push_back(static_cast<uint8_t>((p[i] >> 16) & 0xFF));
            pack->push_back(keyed && p[i] == key ? 0 : 255);
        }
    }
    return true;
}

bool WritePacked(const char* out, const std::vector<uint8_t>& pack)
{
    uLongf size = compressBound(pack.size());
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, pack.data(), pack.size(), 9) != Z_OK) {
        fprintf(stderr, "webart: compressing failed\n");
        return false;
    }
    const std::string temp = std::string(out) + ".tmp";
    FILE* f = fopen(temp.c_str(), "wb");
    bool ok = f != nullptr && fwrite(packed.data(), 1, size, f) == size;
    ok = f != nullptr && fclose(f) == 0 && ok;
    if (!ok || rename(temp.c_str(), out) != 0) {
        remove(temp.c_str());
        fprintf(stderr, "webart: cannot write %s\n", out);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && strcmp(argv[1], "--frames") == 0) {
        std::vector<uint8_t> frames = {'F', 'W', 'F', '1'};
        return AddFrames(argv[3], &frames) && WritePacked(argv[2], frames) ? 0 : 1;
    }
    if (argc < 3 || argv[1][0] == '-') {
        fprintf(stderr, "usage: webart OUT.bin ID=FILE.fig...\n       webart --frames OUT.bin FILE.fig\n");
        return 2;
    }
    std::vector<uint8_t> pack = {'F', 'W', 'A', '1'};
    Put16(&pack, static_cast<unsigned>(argc - 2));
    for (int i = 2; i < argc; ++i) {
        const char* eq = strchr(argv[i], '=');
        char* end = nullptr;
        long id = strtol(argv[i], &end, 10);
        if (eq == nullptr || end != eq || id <= 0 || id > 0xFFFF) {
            fprintf(stderr, "webart: %s: expected ID=FILE.fig\n", argv[i]);
            return 2;
        }
        if (!AddPicture(static_cast<int>(id), eq + 1, &pack))
            return 1;
    }
    return WritePacked(argv[1], pack) ? 0 : 1;
}
