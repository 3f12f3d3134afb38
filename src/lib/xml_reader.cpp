#include "lib/xml_reader.h"

#include <string>

#include "lib/text.h"

namespace XML {

CMemoryReaderSJIS::CMemoryReaderSJIS(const void* bytes, size_t size)
    : m_pBytes(static_cast<const unsigned char*>(bytes)), m_nLeft(size) {}

char16_t CMemoryReaderSJIS::Read() {
    if (m_nLeft == 0) return 0;
    unsigned char first = *m_pBytes;
    if (first < 0x80) {
        ++m_pBytes;
        --m_nLeft;
        return first;
    }
    size_t length = lib::IsCp932LeadByte(first) && m_nLeft >= 2 ? 2 : 1;
    std::u16string converted =
        lib::Cp932ToUtf16(std::string_view(reinterpret_cast<const char*>(m_pBytes), length));
    // A pair that is no character converts to U+FFFD plus the follower: take the U+FFFD
    // for the lead byte only and read the follower next.
    if (converted.size() != 1) length = 1;
    m_pBytes += length;
    m_nLeft -= length;
    return converted.empty() ? lib::kReplacementChar : converted[0];
}

}  // namespace XML
