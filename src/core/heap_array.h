// The one owner of a heap buffer of plain records: it frees them when it is
// destroyed or given others, moves to a new owner (leaving the old one
// empty) and is never copied. Making or growing it reports failure instead
// of throwing, and a failure leaves it as it was. The records are plain
// bytes (trivially copyable), so growing copies them as such.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <type_traits>

template <typename T>
class CHeapArray {
    static_assert(std::is_trivially_copyable<T>::value, "a heap array holds plain records");

public:
    CHeapArray() : m_items(nullptr), m_count(0), m_room(0) {}
    ~CHeapArray() { Free(); }
    CHeapArray(CHeapArray&& other) : m_items(other.m_items), m_count(other.m_count), m_room(other.m_room)
    {
        other.Forget();
    }
    CHeapArray& operator=(CHeapArray&& other)
    {
        if (this != &other) {
            Free();
            m_items = other.m_items;
            m_count = other.m_count;
            m_room = other.m_room;
            other.Forget();
        }
        return *this;
    }
    CHeapArray(const CHeapArray&) = delete;
    CHeapArray& operator=(const CHeapArray&) = delete;

    // Holds count records of zero bytes in place of what it held. False,
    // holding nothing, when count is 0 or the memory is not there.
    bool Allocate(size_t count)
    {
        Free();
        if (count == 0 || count > SIZE_MAX / sizeof(T))
            return false;
        T* made = static_cast<T*>(calloc(count, sizeof(T)));
        if (made == nullptr)
            return false;
        m_items = made;
        m_count = m_room = count;
        return true;
    }
    // Makes room for at least room records, keeping those held, so that the
    // appends up to it allocate nothing. False, as it was, when it cannot.
    bool Reserve(size_t room)
    {
        if (room <= m_room)
            return true;
        if (room > SIZE_MAX / sizeof(T))
            return false;
        T* grown = static_cast<T*>(realloc(m_items, room * sizeof(T)));
        if (grown == nullptr)
            return false;
        m_items = grown;
        m_room = room;
        return true;
    }
    // Holds count records: those held stay, the new ones are zero bytes.
    // False, as it was, when no memory is left.
    bool Resize(size_t count)
    {
        if (!Reserve(count))
            return false;
        if (count > m_count)
            memset(m_items + m_count, 0, (count - m_count) * sizeof(T));
        m_count = count;
        return true;
    }
    // Adds item at the end, doubling the room when it is full. False, as it
    // was, when no memory is left.
    bool Append(const T& item)
    {
        if (m_count == m_room) {
            const size_t room = m_room == 0 ? 16 : m_room * 2;
            if (room < m_room || !Reserve(room))
                return false;
        }
        m_items[m_count++] = item;
        return true;
    }
    // Holds no records but keeps its room for the next ones.
    void Empty() { m_count = 0; }
    // Frees what it holds.
    void Free()
    {
        free(m_items);
        Forget();
    }
    // Takes count records that a C interface made on the heap (malloc,
    // calloc) as its own, in place of what it held.
    void Adopt(T* items, size_t count)
    {
        Free();
        if (items == nullptr)
            return;
        m_items = items;
        m_count = m_room = count;
    }
    // Gives the records up, unfreed, to a caller that frees them with
    // free(), and holds nothing.
    T* Release()
    {
        T* items = m_items;
        Forget();
        return items;
    }

    T* Data() { return m_items; }
    const T* Data() const { return m_items; }
    size_t Count() const { return m_count; }
    size_t Room() const { return m_room; }
    T& operator[](size_t index) { return m_items[index]; }
    const T& operator[](size_t index) const { return m_items[index]; }

private:
    void Forget()
    {
        m_items = nullptr;
        m_count = m_room = 0;
    }

    T* m_items;
    size_t m_count;
    size_t m_room;
};
