// Pointer list, walks and the gadget stack; see pointer_list.h.
#include "app/pointer_list.h"

#include <algorithm>
#include <cstring>

// Keeps an array of raw pointers in step with the walks running over it. A walk holds only a slot
// number; the index it will visit next lives in the list's positions array, where Add and Remove
// can shift it. A sorted list reads its keys through the offset set by SetKey, so that call
// belongs before the first Add. The gadget stack is the same list with its top at the front.
PointerList::PointerList(int mode) : sortMode(mode) {}

PointerList::~PointerList() = default;

void PointerList::SetKey(const void* element, const void* keyField)
{
    // Only the distance between the two pointers is kept, so any one element can serve as the
    // sample for the whole list.
    keyOffset = static_cast<const char*>(keyField) - static_cast<const char*>(element);
}

std::int32_t PointerList::KeyOf(const void* element) const
{
    std::int32_t key;
    std::memcpy(&key, static_cast<const char*>(element) + keyOffset, sizeof key);
    return key;
}

void* PointerList::At(int index) const
{
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return elements_[static_cast<std::size_t>(index)];
}

void PointerList::Add(void* element)
{
    if (elements_.empty()) {
        // Clear leaves old positions behind; without this reset a walk still running could pass
        // over the elements added from here on.
        std::fill(std::begin(positions), std::end(positions), 0);
    }
    if (sortMode == 0) {
        elements_.push_back(element);
        return;
    }
    std::int32_t key = KeyOf(element);
    std::size_t at = 0;
    for (; at < elements_.size(); ++at) {
        std::int32_t other = KeyOf(elements_[at]);
        if (sortMode == 1 ? other > key : other < key) {
            break;
        }
    }
    elements_.insert(elements_.begin() + static_cast<std::ptrdiff_t>(at), element);
    // A walk whose next index is past the new element moves along with its target: inserting at 1
    // turns position 2 into 3. A position equal to the insertion index stays, so that walk visits
    // the new element next.
    for (int& position : positions) {
        if (position > static_cast<int>(at)) {
            ++position;
        }
    }
}

void PointerList::InsertAt(void* element, int index)
{
    std::size_t at = static_cast<std::size_t>(std::clamp(index, 0, Count()));
    elements_.insert(elements_.begin() + static_cast<std::ptrdiff_t>(at), element);
}

void PointerList::AppendAll(const PointerList& other)
{
    // Copy first: other may be this list.
    std::vector<void*> incoming = other.elements_;
    for (void* element : incoming) {
        if (sortMode == 0) {
            elements_.push_back(element);
        } else {
            Add(element);
        }
    }
}

bool PointerList::Remove(const void* element)
{
    std::vector<int> removed;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (elements_[i] == element) {
            removed.push_back(static_cast<int>(i));
        }
    }
    if (removed.empty()) {
        return false;
    }
    std::erase(elements_, element);
    // A position names the next element a walk visits; it moves back by the
    // number of removed elements before it, so the walk neither skips nor
    // repeats anything.
    for (int& position : positions) {
        // In A X B X C with position 4 (C next), removing X gives removed = {1, 3}, so before is 2
        // and the position becomes 2, which is C in A B C.
        int before = static_cast<int>(std::lower_bound(removed.begin(), removed.end(), position) - removed.begin());
        position = std::max(0, position - before);
    }
    if (elements_.empty()) {
        elements_.shrink_to_fit();
    }
    return true;
}

int PointerList::IndexOf(const void* element) const
{
    auto it = std::find(elements_.begin(), elements_.end(), element);
    return it == elements_.end() ? -1 : static_cast<int>(it - elements_.begin());
}

void PointerList::Clear()
{
    elements_.clear();
    elements_.shrink_to_fit();
}

int PointerList::NextSlot()
{
    lastSlot = lastSlot >= kSlots - 1 ? 1 : lastSlot + 1;
    return lastSlot;
}

void* PointerListWalk::Next()
{
    int& position = list_.positions[slot_];
    if (!started_) {
        started_ = true;
        if (list_.Count() == 0) {
            return nullptr;
        }
        // The position moves on before the caller sees the element, so if the caller removes it,
        // Remove pulls the index back to the one that followed.
        position = 1;
        return list_.At(0);
    }
    if (position >= list_.Count()) {
        return nullptr;
    }
    return list_.At(position++);
}

GadgetStack::~GadgetStack() = default;

void GadgetStack::Push(void* element)
{
    if (element != nullptr) {
        InsertAt(element, 0);
    }
}

void* GadgetStack::Pop()
{
    void* top = At(0);
    if (top != nullptr) {
        Remove(top);
    }
    return top;
}

void GadgetStack::RemoveAll(const void* element)
{
    while (Remove(element)) {
    }
}
