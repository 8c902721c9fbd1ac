// The engine's collection: an ordered array of object pointers that can be
// walked while it changes.
//
// The list never owns its elements; owners delete them themselves. A walk
// takes one of 256 iteration slots (PointerListWalk does it for you) whose
// position the list keeps up to date when elements are inserted or removed,
// so a walk may add and remove elements, even start nested walks over the
// same list, and still visit every remaining element exactly once:
// - an element appended during a walk is visited at the end of it;
// - removing the element just visited continues with the one after it;
// - removing an element not yet reached simply drops it from the walk.
// Slots are handed out in turn (1..255, then 1 again); a walk keeps its
// position only while fewer than 255 further walks of the list start during it.
//
// Sorted lists keep an int32 key at a fixed offset inside every element:
// sortMode 1 ascending, any other non-zero value descending; equal keys keep
// their insertion order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PointerList {
public:
    static constexpr int kSlots = 256;

    explicit PointerList(int sortMode = 0);
    virtual ~PointerList();
    PointerList(const PointerList&) = delete;
    PointerList& operator=(const PointerList&) = delete;

    // Sort key = the int32 at keyField's offset inside each element.
    void SetKey(const void* element, const void* keyField);
    // Appends (unsorted) or inserts by key (sorted).
    void Add(void* element);
    // Places element before index (clamped to Count()); walks are not adjusted.
    void InsertAt(void* element, int index);
    // Appends (unsorted) or Adds (sorted) every element of other, in its order.
    void AppendAll(const PointerList& other);
    // Removes every copy of element; true when one was found.
    bool Remove(const void* element);
    bool Contains(const void* element) const { return IndexOf(element) >= 0; }
    // Index of the first copy, or -1.
    int IndexOf(const void* element) const;
    int Count() const { return static_cast<int>(elements_.size()); }
    // The element at index, or null outside the list.
    void* At(int index) const;
    template <class T>
    T* Get(int index) const
    {
        return static_cast<T*>(At(index));
    }
    // Empties the list; walk positions are left as they are.
    void Clear();
    // Hands out the next iteration slot (never 0).
    int NextSlot();

    int positions[kSlots] = {};   // per slot: index of the next element that walk visits
    int lastSlot = 0;
    std::ptrdiff_t keyOffset = 0;
    int sortMode = 0;

private:
    std::int32_t KeyOf(const void* element) const;

    std::vector<void*> elements_;
};

// One walk over a list, in its own iteration slot:
//   for (PointerListWalk walk(list); Gadget* g = walk.Next<Gadget>();) { ... }
// A null element ends the walk.
class PointerListWalk {
public:
    explicit PointerListWalk(PointerList& list) : list_(list), slot_(list.NextSlot())
    {
        list_.positions[slot_] = 0;
    }
    void* Next();
    template <class T>
    T* Next()
    {
        return static_cast<T*>(Next());
    }

private:
    PointerList& list_;
    int slot_;
    bool started_ = false;
};

// A stack of pointers; the top is element 0.
class GadgetStack : public PointerList {
public:
    ~GadgetStack() override;
    // Pushes element unless it is null.
    virtual void Push(void* element);
    // Takes the top (null when empty) and removes every copy of it.
    virtual void* Pop();
    // Removes every copy of element.
    virtual void RemoveAll(const void* element);
};
