// The image checksum of a PE file, as the Windows image helper computes it:
// the file's 16-bit little-endian words summed with their carries folded
// back, the checksum field itself counted as zero, plus the file's length.
// Bytes are added as they are written, in pieces of any length.
#pragma once
#include <stdint.h>

class CPeChecksum {
public:
    // checksumAt: the file position of the optional header's CheckSum field.
    explicit CPeChecksum(uint32_t checksumAt);
    void Add(const uint8_t* bytes, uint32_t count);
    // The checksum of everything added so far taken as the whole file.
    uint32_t Value() const;

private:
    uint32_t m_checksumAt;
    uint32_t m_length;
    uint32_t m_sum;
};

// The checksum of a whole file in memory.
uint32_t ImageChecksum(const uint8_t* bytes, uint32_t size, uint32_t checksumAt);
