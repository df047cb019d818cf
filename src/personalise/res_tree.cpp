/*
 * Builds and edits a tree of a PE resource directory over a byte view. CResDirectory::Read reads a
 * 16-byte table header and its 8-byte entries. Each CResEntry::Read either recurses into a
 * subtable or reads a 16-byte data entry into a CResData, checking every offset against ResBounds
 * and drawing every entry from a shared budget. Lookups match the type, then the name, then take
 * the first language. Replace gives one item new data and moves the RVAs of the items after it,
 * and the other walks total, count and collect the data in tree order.
 */
#include "personalise/res_tree.h"

#include <stdlib.h>
#include <string.h>

#include <new>

#include "core/le_bytes.h"

namespace {

// True when count bytes at offset lie inside the directory's extent.
bool Fits(const ResBounds* bounds, uint32_t offset, uint32_t count)
{
    // Written as two tests so that offset + count cannot overflow. With size 100, offset 96 and
    // count 8, the second test 8 <= 4 fails.
    return offset <= bounds->size && count <= bounds->size - offset;
}

} // namespace

// The four fields are read one by one at offsets 0, 4, 8 and 12 of the 16-byte entry.
void ReadDataRecord(const uint8_t* bytes, ResDataRecord* record)
{
    record->OffsetToData = Read32(bytes);
    record->Size = Read32(bytes + 4);
    record->CodePage = Read32(bytes + 8);
    record->Reserved = Read32(bytes + 12);
}

void PutDataRecord(const ResDataRecord& record, uint8_t* bytes)
{
    Write32(bytes, record.OffsetToData);
    Write32(bytes + 4, record.Size);
    Write32(bytes + 8, record.CodePage);
    Write32(bytes + 12, record.Reserved);
}

// Writes the fields at the same offsets CResDirectory::Read takes them from.
void PutTableHeader(const ResTableHeader& header, uint8_t* bytes)
{
    Write32(bytes, header.Characteristics);
    Write32(bytes + 4, header.TimeDateStamp);
    Write16(bytes + 8, header.MajorVersion);
    Write16(bytes + 10, header.MinorVersion);
    Write16(bytes + 12, header.NumberOfNamedEntries);
    Write16(bytes + 14, header.NumberOfIdEntries);
}

CResData::CResData() : onDisk(), current(), replacement() {}

CResData::~CResData() = default;

CResEntry::CResEntry(CResDirectory* parent, const uint8_t* sectionStart, int level)
    : name(0), offsetToData(0), parent(parent), subdirectory(nullptr), sectionStart(sectionStart), next(nullptr),
      data(nullptr), level(level), nameText(nullptr), m_name()
{
}

// Read sets either the subtable or the data, and the entry owns whichever it holds.
CResEntry::~CResEntry()
{
    delete subdirectory;
    delete data;
}

bool CResEntry::Read(ResBounds* bounds, uint32_t offset)
{
    // An entry is 8 bytes: the name or ID, then an offset whose high bit marks a subtable.
    if (!Fits(bounds, offset, 8))
        return false;
    name = Read32(sectionStart + offset);
    offsetToData = Read32(sectionStart + offset + 4);

    if (IsNamed()) {
        uint32_t at = NameOffset();
        if (!Fits(bounds, at, 2))
            return false;
        // The name is a 16-bit count of UTF-16 units followed by the units, and both must lie
        // inside the directory.
        uint32_t units = Read16(sectionStart + at);
        if (!Fits(bounds, at + 2, 2 * units))
            return false;
        // Cleared first: a conversion that stops short leaves no stray bytes.
        if (!m_name.Allocate(units + 1))
            return false;
        int length = ResNameToAnsi(sectionStart + at + 2, units, m_name.Data());
        // The terminator goes after the bytes converted, so a failed conversion, which gives 0,
        // leaves an empty name.
        m_name[length > 0 ? static_cast<size_t>(length) : 0] = '\0';
        nameText = m_name.Data();
    }

    bool leadsToTable = (offsetToData & kResHighBit) != 0;
    // The three levels of type, name and language, and nothing else: the
    // writer rebuilds exactly these.
    if (leadsToTable != (level < 2))
        return false;
    if (leadsToTable) {
        // The new table links itself into this entry in its constructor, so the entry frees it
        // even when its Read fails.
        subdirectory = new (std::nothrow) CResDirectory(this, sectionStart, level + 1);
        return subdirectory != nullptr && subdirectory->Read(bounds, TargetOffset());
    }
    if (!Fits(bounds, TargetOffset(), 16))
        return false;
    data = new (std::nothrow) CResData;
    if (data == nullptr)
        return false;
    ReadDataRecord(sectionStart + TargetOffset(), &data->onDisk);
    // current starts as a copy of the on-disk record, and only current is changed by Replace and
    // ShiftData.
    data->current = data->onDisk;
    return true;
}

bool CResEntry::KeyMatches(const char* key) const
{
    // An integer key matches only an ID entry with the same low 16 bits. A text key is compared
    // with the converted name, so an ID entry never matches text.
    if (IsIntegerKey(key))
        return !IsNamed() && (name & 0xFFFF) == reinterpret_cast<uintptr_t>(key);
    return nameText != nullptr && strcmp(nameText, key) == 0;
}

CResData* CResEntry::FindData(const char* type, const char* name) const
{
    // At the language level, the first entry holding data is taken, whatever its language.
    if (level >= 2) {
        if (data != nullptr)
            return data;
        return subdirectory != nullptr ? subdirectory->FindData(type, name) : nullptr;
    }
    // Level 0 matches the type and level 1 the name.
    if (!KeyMatches(level == 0 ? type : name))
        return nullptr;
    return subdirectory != nullptr ? subdirectory->FindData(type, name) : nullptr;
}

CResDirectory::CResDirectory(CResEntry* parentEntry, const uint8_t* sectionStart, int level)
    : header(), sectionStart(sectionStart), entries(nullptr), level(level), offset(0)
{
    if (parentEntry != nullptr)
        parentEntry->subdirectory = this;
}

CResDirectory::~CResDirectory()
{
    while (entries != nullptr) {
        CResEntry* next = entries->next;
        delete entries;
        entries = next;
    }
}

bool CResDirectory::Read(ResBounds* bounds, uint32_t tableOffset)
{
    offset = tableOffset;
    if (!Fits(bounds, tableOffset, 16))
        return false;
    const uint8_t* table = sectionStart + tableOffset;
    header.Characteristics = Read32(table);
    header.TimeDateStamp = Read32(table + 4);
    header.MajorVersion = Read16(table + 8);
    header.MinorVersion = Read16(table + 10);
    header.NumberOfNamedEntries = Read16(table + 12);
    header.NumberOfIdEntries = Read16(table + 14);
    uint32_t count = static_cast<uint32_t>(EntryCount());
    // The entries must fit inside the directory, and their number comes out of the shared budget.
    // A table reached twice through shared offsets therefore uses budget each time.
    if (!Fits(bounds, tableOffset + 16, 8 * count) || count > bounds->entryBudget)
        return false;
    bounds->entryBudget -= count;
    for (uint32_t i = 0; i < count; ++i) {
        CResEntry* entry = new (std::nothrow) CResEntry(this, sectionStart, level);
        if (entry == nullptr)
            return false;
        // Listed before reading, so that a failure still frees it with the table.
        Append(entry);
        if (!entry->Read(bounds, tableOffset + 16 + 8 * i))
            return false;
    }
    return true;
}

void CResDirectory::Append(CResEntry* entry)
{
    // Walks to the tail so that entries keep the order of the table.
    CResEntry** tail = &entries;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = entry;
}

CResData* CResDirectory::FindData(const char* type, const char* name) const
{
    for (const CResEntry* entry = entries; entry != nullptr; entry = entry->next) {
        CResData* found = entry->FindData(type, name);
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

bool CResDirectory::Replace(const char* type, const char* name, const uint8_t* bytes, uint32_t length,
                            uint32_t* rva, int32_t* growth)
{
    // Only the root starts the match at the type level, so only it can resolve both keys.
    if (level != 0)
        return false;
    CResData* data = FindData(type, name);
    // Far beyond any resource: the growth must stay a signed 32-bit value.
    if (data == nullptr || length > 0x40000000u)
        return false;
    CHeapArray<uint8_t> copy;
    // At least 1 byte, so an empty replacement still gets an allocation.
    if (!copy.Allocate(length > 0 ? length : 1))
        return false;
    if (length > 0)
        memcpy(copy.Data(), bytes, length);
    uint32_t at = data->current.OffsetToData;
    uint32_t before = RoundedSize(data->current.Size);
    // The data item takes over the copy.
    data->replacement = static_cast<CHeapArray<uint8_t>&&>(copy);
    data->current.Size = length;
    // For example, an item of 13 bytes rounds to 16. Replaced by 30 bytes, it rounds to 32, so the
    // change is +16, and every other item at or after its RVA plus 16 moves up by 16.
    int32_t change = static_cast<int32_t>(RoundedSize(length)) - static_cast<int32_t>(before);
    // Everything from the old end on moves, an empty item that shares its
    // position with the next one included; the replaced item stays put.
    uint64_t oldEnd = static_cast<uint64_t>(at) + before;
    // No RVA lies at or beyond an old end past 32 bits, so in that case nothing is shifted.
    if (oldEnd <= 0xFFFFFFFFu)
        ShiftData(static_cast<uint32_t>(oldEnd), change, data);
    *rva = at;
    *growth = change;
    return true;
}

void CResDirectory::ShiftData(uint32_t from, int32_t growth, const CResData* replaced)
{
    for (CResEntry* entry = entries; entry != nullptr; entry = entry->next) {
        if (entry->data != nullptr && entry->data != replaced && entry->data->current.OffsetToData >= from)
            entry->data->current.OffsetToData += static_cast<uint32_t>(growth);
        if (entry->subdirectory != nullptr)
            entry->subdirectory->ShiftData(from, growth, replaced);
    }
}

uint32_t CResDirectory::SumRoundedSizes() const
{
    uint32_t total = 0;
    for (const CResEntry* entry = entries; entry != nullptr; entry = entry->next) {
        if (entry->data != nullptr)
            total += RoundedSize(entry->data->current.Size);
        if (entry->subdirectory != nullptr)
            total += entry->subdirectory->SumRoundedSizes();
    }
    return total;
}

uint32_t CResDirectory::LowestDataRva() const
{
    uint32_t lowest = 0xFFFFFFFFu;
    // A tree with no data gives 0 rather than the starting value.
    return LowerDataRva(&lowest) ? lowest : 0;
}

bool CResDirectory::LowerDataRva(uint32_t* lowest) const
{
    // Tells the caller whether this subtree held any data, so an empty tree is not mistaken for a
    // real lowest RVA.
    bool any = false;
    for (const CResEntry* entry = entries; entry != nullptr; entry = entry->next) {
        if (entry->data != nullptr) {
            any = true;
            if (entry->data->current.OffsetToData < *lowest)
                *lowest = entry->data->current.OffsetToData;
        }
        if (entry->subdirectory != nullptr && entry->subdirectory->LowerDataRva(lowest))
            any = true;
    }
    return any;
}

uint32_t CResDirectory::CountData() const
{
    uint32_t count = 0;
    for (const CResEntry* entry = entries; entry != nullptr; entry = entry->next) {
        if (entry->data != nullptr)
            ++count;
        if (entry->subdirectory != nullptr)
            count += entry->subdirectory->CountData();
    }
    return count;
}

void CResDirectory::AddData(CHeapArray<CResData*>* items) const
{
    for (const CResEntry* entry = entries; entry != nullptr; entry = entry->next) {
        // The room was made for every item: nothing fails here.
        if (entry->data != nullptr)
            items->Append(entry->data);
        if (entry->subdirectory != nullptr)
            entry->subdirectory->AddData(items);
    }
}

bool CResDirectory::CollectData(CHeapArray<CResData*>* items) const
{
    // Counted first, so the array is allocated once.
    uint32_t total = CountData();
    // Whatever the array held is dropped first.
    items->Free();
    // The reservation is at least 1 even when there are no data entries.
    if (!items->Reserve(total > 0 ? total : 1))
        return false;
    AddData(items);
    return true;
}
