// A growable array that owns its items' storage: it reports running out of
// memory by its return value (there are no exceptions to catch) and frees
// the storage in its destructor. Items are plain values (numbers, rectangles,
// pointers the caller owns elsewhere); growing copies them, so nothing may
// keep the address of an item across a growth.
#pragma once
#include <stddef.h>

#include <new>

template <typename T>
class CGrowableArray {
public:
    CGrowableArray() : m_items(nullptr), m_count(0), m_capacity(0) {}
    ~CGrowableArray() { delete[] m_items; }
    CGrowableArray(const CGrowableArray&) = delete;
    CGrowableArray& operator=(const CGrowableArray&) = delete;

    // Room for capacity items without another allocation. False, leaving the
    // array as it was, when no memory is left.
    bool Reserve(size_t capacity)
    {
        if (capacity <= m_capacity)
            return true;
        T* grown = new (std::nothrow) T[capacity];
        if (grown == nullptr)
            return false;
        for (size_t i = 0; i < m_count; ++i)
            grown[i] = m_items[i];
        delete[] m_items;
        m_items = grown;
        m_capacity = capacity;
        return true;
    }
    // Holds count items: those beyond the old count are default values.
    // False, leaving the array as it was, when no memory is left.
    bool Resize(size_t count)
    {
        if (!Reserve(count))
            return false;
        for (size_t i = m_count; i < count; ++i)
            m_items[i] = T();
        m_count = count;
        return true;
    }
    // False, leaving the array as it was, when no memory is left.
    bool Append(const T& item)
    {
        if (m_count == m_capacity && !Reserve(m_capacity == 0 ? 4 : 2 * m_capacity))
            return false;
        m_items[m_count++] = item;
        return true;
    }
    void RemoveAt(size_t index)
    {
        for (size_t i = index; i + 1 < m_count; ++i)
            m_items[i] = m_items[i + 1];
        --m_count;
    }
    // Keeps the storage for the next items.
    void Clear() { m_count = 0; }

    size_t Count() const { return m_count; }
    T& operator[](size_t index) { return m_items[index]; }
    const T& operator[](size_t index) const { return m_items[index]; }
    T* Data() { return m_items; }
    const T* Data() const { return m_items; }

private:
    T* m_items;
    size_t m_count;
    size_t m_capacity;
};
