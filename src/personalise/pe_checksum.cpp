#include "personalise/pe_checksum.h"

CPeChecksum::CPeChecksum(uint32_t checksumAt) : m_checksumAt(checksumAt), m_length(0), m_sum(0) {}

void CPeChecksum::Add(const uint8_t* bytes, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i, ++m_length) {
        if (m_length - m_checksumAt < 4)
            continue;
        // Byte by byte, so that a piece may end in the middle of a word.
        m_sum += (m_length & 1) ? static_cast<uint32_t>(bytes[i]) << 8 : bytes[i];
        m_sum = (m_sum & 0xFFFF) + (m_sum >> 16);
    }
}

uint32_t CPeChecksum::Value() const
{
    return ((m_sum & 0xFFFF) + (m_sum >> 16)) + m_length;
}

uint32_t ImageChecksum(const uint8_t* bytes, uint32_t size, uint32_t checksumAt)
{
    CPeChecksum checksum(checksumAt);
    checksum.Add(bytes, size);
    return checksum.Value();
}
