#pragma once

// Root of every record and drawable object, and the owning object array.

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <vector>

class CExtendedObject
{
public:
    CExtendedObject() = default;
    CExtendedObject(const CExtendedObject&) = default;
    CExtendedObject& operator=(const CExtendedObject&) = default;
    virtual ~CExtendedObject() = default;

    // Ordering against another object: negative, zero or positive.
    virtual int Compare(const CExtendedObject* other) const
    {
        (void)other;
        return 0;
    }

    template <class T> bool IsKindOf() const { return dynamic_cast<const T*>(this) != nullptr; }
};

// An array of object pointers that owns its elements. RemoveAll(true) and the
// destructor delete them under the array's own mutex; RemoveAt only unlinks.
class CExtendedObArray
{
public:
    CExtendedObArray() = default;
    CExtendedObArray(const CExtendedObArray&) = delete;
    CExtendedObArray& operator=(const CExtendedObArray&) = delete;
    virtual ~CExtendedObArray() { RemoveAll(true); }

    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_items.empty(); }
    int GetUpperBound() const { return GetSize() - 1; }

    CExtendedObject* GetAt(int i) const { return m_items[static_cast<size_t>(i)]; }
    CExtendedObject*& ElementAt(int i) { return m_items[static_cast<size_t>(i)]; }
    CExtendedObject* operator[](int i) const { return GetAt(i); }
    void SetAt(int i, CExtendedObject* p) { m_items[static_cast<size_t>(i)] = p; }
    void SetAtGrow(int i, CExtendedObject* p)
    {
        if (i >= GetSize())
            m_items.resize(static_cast<size_t>(i) + 1, nullptr);
        m_items[static_cast<size_t>(i)] = p;
    }
    void SetSize(int n) { m_items.resize(static_cast<size_t>(std::max(n, 0)), nullptr); }
    void Reserve(int n) { m_items.reserve(static_cast<size_t>(std::max(n, 0))); }

    int Add(CExtendedObject* p)
    {
        m_items.push_back(p);
        return GetSize() - 1;
    }
    void InsertAt(int i, CExtendedObject* p) { m_items.insert(m_items.begin() + i, p); }
    // Unlinks entries without deleting them.
    void RemoveAt(int i, int count = 1) { m_items.erase(m_items.begin() + i, m_items.begin() + i + count); }
    // Position of p, or -1.
    int Find(const CExtendedObject* p) const
    {
        auto it = std::find(m_items.begin(), m_items.end(), p);
        return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
    }

    // With bDelete, deletes every non-null element from last to first while
    // holding the array's mutex. The size becomes 0 in every case.
    void RemoveAll(bool bDelete = true);

    // Ascending order of Compare by shell sort: the gap starts at half the
    // count (rounded up) and halves after each pass. Nulls stay first.
    void Sort();

    std::mutex& GetMutex() { return m_mutex; }

    std::vector<CExtendedObject*>::const_iterator begin() const { return m_items.begin(); }
    std::vector<CExtendedObject*>::const_iterator end() const { return m_items.end(); }

protected:
    std::vector<CExtendedObject*> m_items;
    std::mutex m_mutex;
};

// Typed view of the owning array.
template <class T> class CTypedPtrArray : public CExtendedObArray
{
public:
    T* GetAt(int i) const { return static_cast<T*>(CExtendedObArray::GetAt(i)); }
    T* operator[](int i) const { return GetAt(i); }
    int Add(T* p) { return CExtendedObArray::Add(p); }
    void SetAt(int i, T* p) { CExtendedObArray::SetAt(i, p); }
    void SetAtGrow(int i, T* p) { CExtendedObArray::SetAtGrow(i, p); }
    void InsertAt(int i, T* p) { CExtendedObArray::InsertAt(i, p); }

    class iterator
    {
    public:
        explicit iterator(std::vector<CExtendedObject*>::const_iterator it) : m_it(it) {}
        T* operator*() const { return static_cast<T*>(*m_it); }
        iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator!=(const iterator& o) const { return m_it != o.m_it; }
        bool operator==(const iterator& o) const { return m_it == o.m_it; }

    private:
        std::vector<CExtendedObject*>::const_iterator m_it;
    };
    iterator begin() const { return iterator(m_items.begin()); }
    iterator end() const { return iterator(m_items.end()); }
};
