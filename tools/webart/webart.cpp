// webart OUT.bin ID=FILE.fig...: decodes the first image of each FIG file
// with the program's own decoder and writes them as one zlib stream that
// the browser inflates with DecompressionStream:
//   "FWA1", u16 count, then per picture u16 id, u16 width, u16 height and
//   width x height pixels of red, green, blue, top row first.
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

bool AddPicture(int id, const char* path, std::vector<uint8_t>* pack)
{
    std::vector<uint8_t> fig;
    if (!ReadFile(path, &fig)) {
        fprintf(stderr, "webart: cannot read %s\n", path);
        return false;
    }
    FigStream stream;
    FigStartStream(&stream, fig.data(), fig.size());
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

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: webart OUT.bin ID=FILE.fig...\n");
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
    uLongf size = compressBound(pack.size());
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, pack.data(), pack.size(), 9) != Z_OK) {
        fprintf(stderr, "webart: compressing failed\n");
        return 1;
    }
    const std::string temp = std::string(argv[1]) + ".tmp";
    FILE* f = fopen(temp.c_str(), "wb");
    bool ok = f != nullptr && fwrite(packed.data(), 1, size, f) == size;
    ok = f != nullptr && fclose(f) == 0 && ok;
    if (!ok || rename(temp.c_str(), argv[1]) != 0) {
        remove(temp.c_str());
        fprintf(stderr, "webart: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
