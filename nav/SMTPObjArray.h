#pragma once
// The typed object arrays of a mail: each owns its elements on the heap, in insertion order;
// adding stores a copy, removing or emptying deletes, copying the array copies every element.
#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <vector>

template <class T>
class SMTPObjArray {
public:
    SMTPObjArray() = default;
    SMTPObjArray(const SMTPObjArray& other) { DoCopy(other); }
    SMTPObjArray& operator=(const SMTPObjArray& other)
    {
        if (this != &other) {
            Empty();
            DoCopy(other);
        }
        return *this;
    }
    ~SMTPObjArray() { DoEmpty(); }

    // Appends count copies of the element.
    void Add(const T& item, size_t count = 1)
    {
        for (size_t i = 0; i < count; ++i)
            items.push_back(new T(item));
    }
    // Inserts count copies before index (at the end when index is past it).
    void Insert(const T& item, size_t index, size_t count = 1)
    {
        index = std::min(index, items.size());
        for (size_t i = 0; i < count; ++i)
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), new T(item));
    }
    // Deletes count elements from index on; an index at or past the end removes nothing.
    void RemoveAt(size_t index, size_t count = 1)
    {
        if (index >= items.size())
            return;
        count = std::min(count, items.size() - index);
        auto first = items.begin() + static_cast<std::ptrdiff_t>(index);
        auto last = first + static_cast<std::ptrdiff_t>(count);
        for (auto it = first; it != last; ++it)
            delete *it;
        items.erase(first, last);
    }
    void Empty() { DoEmpty(); }

    size_t GetCount() const { return items.size(); }
    size_t size() const { return items.size(); }
    T& Item(size_t i) const
    {
        if (i >= items.size())
            throw std::out_of_range("SMTPObjArray index");
        return *items[i];
    }
    T& operator[](size_t i) const { return Item(i); }

    // Position of that very object (identity, not equality); -1 when it is not held.
    int Index(const T& item, bool fromEnd = false) const
    {
        if (fromEnd) {
            for (size_t i = items.size(); i-- > 0;)
                if (items[i] == &item)
                    return static_cast<int>(i);
        } else {
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i] == &item)
                    return static_cast<int>(i);
        }
        return -1;
    }

protected:
    void DoEmpty()
    {
        for (T* p : items)
            delete p;
        items.clear();
    }
    void DoCopy(const SMTPObjArray& other)
    {
        for (const T* p : other.items)
            items.push_back(new T(*p));
    }
    void Adopt(T* item) { items.push_back(item); }

private:
    std::vector<T*> items;
};
