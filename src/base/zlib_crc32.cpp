// zlib's CRC-32 in a few bytes. The program inflates only zlib streams,
// checked by Adler-32, but inflate names crc32 for gzip streams, and zlib's
// own would bring 5 KiB of tables and 2 KiB of code into a program that is
// sent by mail. festling.exe links this one in its place (and the base tests,
// which check it): the same results, a bit at a time.
#include <zlib.h>

extern "C" uLong ZEXPORT crc32(uLong crc, const Bytef* buf, uInt len)
{
    // As zlib's: no buffer gives the initial value.
    if (buf == Z_NULL)
        return 0;
    unsigned long value = ~crc & 0xFFFFFFFFul;
    while (len-- > 0) {
        value ^= *buf++;
        for (int bit = 0; bit < 8; ++bit)
            value = (value >> 1) ^ (0xEDB88320ul & (0ul - (value & 1)));
    }
    return ~value & 0xFFFFFFFFul;
}
