/*
 * Pins down PointerList and its walks, along with a stack, a blinker and a text buffer. The lists
 * hold the addresses of local Items, whose one-letter labels turn an order into a string that can
 * be compared. A walk under way is adjusted when its list gains or loses elements, so many cases
 * change the list in mid-walk and check both the visits and what remains. Sorted lists must be
 * told with SetKey where the key lies before the first Add.
 */
#include "app/pointer_list.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/text_buffer.h"

namespace {

// The label names the item in the expected strings. The key is what sorted lists order by; tests
// of unsorted lists leave it at 0.
struct Item {
    char label;
    std::int32_t key = 0;
};

// Reads by index rather than with a walk, so the result does not depend on the walking code under
// test.
std::string Labels(const PointerList& list)
{
    std::string out;
    for (int i = 0; i < list.Count(); ++i) {
        out.push_back(list.Get<Item>(i)->label);
    }
    return out;
}

// Walks items a..e; at the visit of `trigger` runs `change`, and records the
// visit order.
TEST(PointerListTest, WalksSurviveChangesDuringTheWalk)
{
    struct Case {
        const char* label;
        char trigger;
        std::function<void(PointerList&, std::vector<Item>&, Item& extra)> change;
        const char* visits;
        const char* after;
    } cases[] = {
        {"append", 'c', [](PointerList& l, auto&, Item& x) { l.Add(&x); }, "abcdeX", "abcdeX"},
        {"remove current", 'c', [](PointerList& l, auto& it, Item&) { l.Remove(&it[2]); }, "abcde", "abde"},
        {"remove next", 'c', [](PointerList& l, auto& it, Item&) { l.Remove(&it[3]); }, "abce", "abce"},
        {"remove passed", 'c', [](PointerList& l, auto& it, Item&) { l.Remove(&it[0]); }, "abcde", "bcde"},
        {"remove current and next", 'b',
         [](PointerList& l, auto& it, Item&) {
             // The walk stands on b when both b and c go, so its next element must be d, neither
             // skipped nor reached through a removed pointer.
             l.Remove(&it[1]);
             l.Remove(&it[2]);
         },
         "abde", "ade"},
        {"remove last while on it", 'e', [](PointerList& l, auto& it, Item&) { l.Remove(&it[4]); }, "abcde", "abcd"},
        {"clear then add", 'b',
         [](PointerList& l, auto& it, Item& x) {
             // Emptying the list takes the walk's position back to the start, so X, added at index
             // 0, is still visited.
             for (Item& i : it) {
                 l.Remove(&i);
             }
             l.Add(&x);
         },
         "abX", "X"},
        // InsertAt leaves walks alone: the walk sees its current element again.
        {"insert at front", 'c', [](PointerList& l, auto&, Item& x) { l.InsertAt(&x, 0); }, "abccde", "Xabcde"},
    };
    for (const Case& c : cases) {
        std::vector<Item> items{{'a'}, {'b'}, {'c'}, {'d'}, {'e'}};
        Item extra{'X'};
        PointerList list;
        for (Item& item : items) {
            list.Add(&item);
        }
        std::string visits;
        for (PointerListWalk walk(list); Item* item = walk.Next<Item>();) {
            visits.push_back(item->label);
            // True on the first visit of the trigger only: "abc" finds c at 2 and has size 3,
            // while "abcc" has size 4. Without this, inserting at the front would bring the walk
            // back to c again and again, and it would never end.
            if (item->label == c.trigger && visits.find(c.trigger) + 1 == visits.size()) {
                c.change(list, items, extra);
            }
        }
        EXPECT_EQ(visits, c.visits) << c.label;
        EXPECT_EQ(Labels(list), c.after) << c.label;
    }
}

TEST(PointerListTest, NestedWalksKeepTheirOwnPositions)
{
    std::vector<Item> items{{'a'}, {'b'}, {'c'}};
    PointerList list;
    for (Item& item : items) {
        list.Add(&item);
    }
    std::string visits;
    for (PointerListWalk outer(list); Item* o = outer.Next<Item>();) {
        visits.push_back(o->label);
        for (PointerListWalk inner(list); Item* i = inner.Next<Item>();) {
            visits.push_back(static_cast<char>(i->label - 'a' + 'A'));
            if (o->label == 'a' && i->label == 'b') {
                list.Remove(&items[0]);   // the outer walk's current element
            }
        }
    }
    // Lower case is the outer walk, upper case the inner one. Removing a while the inner walk is
    // on B moves both positions back by one, so the inner walk goes on with C and the outer with
    // b.
    EXPECT_EQ(visits, "aABCbBCcBC");
}

TEST(PointerListTest, PointerHeldTwiceIsRemovedAtOnce)
{
    Item a{'a'}, b{'b'};
    PointerList list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&a);
    EXPECT_EQ(list.IndexOf(&a), 0);
    // One call drops both copies, which is why the second call finds nothing and returns false.
    EXPECT_TRUE(list.Remove(&a));
    EXPECT_EQ(Labels(list), "b");
    EXPECT_FALSE(list.Remove(&a));
    EXPECT_FALSE(list.Contains(&a));
    EXPECT_EQ(list.IndexOf(&a), -1);
}

TEST(PointerListTest, SortedInsertionKeepsInsertionOrderForEqualKeys)
{
    struct Case {
        // 1 sorts ascending, 2 and -1 descending. Keys compare as signed numbers, so -7 comes
        // before -2 in mode 1.
        int mode;
        std::vector<std::pair<char, int>> adds;
        const char* expected;
    } cases[] = {
        {2, {{'a', 5}, {'b', 3}, {'c', 3}}, "abc"},   // descending: new 3 after the old 3
        {1, {{'a', 5}, {'b', 3}, {'c', 3}, {'d', 4}}, "bcda"},
        {-1, {{'a', 1}, {'b', 9}, {'c', 1}, {'d', -4}}, "bacd"},
        {1, {{'a', -2}, {'b', -7}, {'c', 0}}, "bac"},
    };
    for (const Case& c : cases) {
        std::vector<Item> items;
        for (auto [label, key] : c.adds) {
            items.push_back({label, key});
        }
        // Filled only when items is complete, since a push_back could move the elements and leave
        // the list with dangling pointers.
        PointerList list(c.mode);
        // One item is enough to show where the key lies inside an Item; the list then finds it in
        // the others.
        list.SetKey(&items[0], &items[0].key);
        for (Item& item : items) {
            list.Add(&item);
        }
        EXPECT_EQ(Labels(list), c.expected) << "mode " << c.mode;

        PointerList copy(c.mode);
        copy.SetKey(&items[0], &items[0].key);
        // The source is already sorted, so this shows that copying does not turn equal keys round.
        copy.AppendAll(list);
        EXPECT_EQ(Labels(copy), c.expected) << "mode " << c.mode;
    }
}

TEST(PointerListTest, SortedInsertDuringAWalk)
{
    // Ascending keys 10, 20, 30; while on 20 insert 15 (behind the walk) and 25
    // (ahead of it): only 25 is visited.
    std::vector<Item> items{{'a', 10}, {'b', 20}, {'c', 30}};
    Item early{'x', 15}, late{'y', 25};
    PointerList list(1);
    list.SetKey(&items[0], &items[0].key);
    for (Item& item : items) {
        list.Add(&item);
    }
    std::string visits;
    for (PointerListWalk walk(list); Item* item = walk.Next<Item>();) {
        visits.push_back(item->label);
        if (item->label == 'b') {
            // 15 goes in before b and pushes it one place on. The walk moves along with it;
            // otherwise b would be visited a second time.
            list.Add(&early);
            list.Add(&late);
        }
    }
    EXPECT_EQ(visits, "abyc");
    EXPECT_EQ(Labels(list), "axbyc");
}

TEST(PointerListTest, SlotsCycleFromOneTo255)
{
    PointerList list;
    EXPECT_EQ(list.NextSlot(), 1);
    for (int i = 2; i <= 255; ++i) {
        EXPECT_EQ(list.NextSlot(), i);
    }
    // After 255 the numbering starts again at 1, so 0 is never handed out.
    EXPECT_EQ(list.NextSlot(), 1);
}

TEST(PointerListTest, InsertAtClampsAndAtIsBounded)
{
    Item a{'a'}, b{'b'}, c{'c'};
    PointerList list;
    // An index beyond the end appends and a negative one inserts at the front: a, then b a, then b
    // c a.
    list.InsertAt(&a, 5);
    list.InsertAt(&b, -3);
    list.InsertAt(&c, 1);
    EXPECT_EQ(Labels(list), "bca");
    EXPECT_EQ(list.At(3), nullptr);
    EXPECT_EQ(list.At(-1), nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    PointerListWalk walk(list);
    // A walk over an empty list ends at its first step.
    EXPECT_EQ(walk.Next(), nullptr);
}

TEST(GadgetStackTest, PushPopAndRemoveAll)
{
    Item a{'a'}, b{'b'};
    GadgetStack stack;
    EXPECT_EQ(stack.Pop(), nullptr);
    // A null push is ignored, so a null from Pop can only mean an empty stack.
    stack.Push(nullptr);
    EXPECT_EQ(stack.Count(), 0);
    stack.Push(&a);
    stack.Push(&b);
    stack.Push(&a);
    EXPECT_EQ(stack.Pop(), &a);   // every copy of a goes with it
    EXPECT_EQ(stack.Pop(), &b);
    EXPECT_EQ(stack.Pop(), nullptr);
    stack.Push(&a);
    stack.Push(&b);
    stack.Push(&a);
    // Copies above and below b both go, not just the top one.
    stack.RemoveAll(&a);
    EXPECT_EQ(stack.Count(), 1);
    EXPECT_EQ(stack.Pop(), &b);
}

TEST(BlinkerTest, FlipsOnThePeriodthTickOnly)
{
    Blinker blinker;
    std::vector<int> flips;
    for (int tick = 1; tick <= 250; ++tick) {
        blinker.Tick();
        if (blinker.flipped) {
            flips.push_back(tick);
        }
        if (tick == 100) {
            EXPECT_TRUE(blinker.state);
        }
        if (tick == 101) {
            EXPECT_FALSE(blinker.flipped);
        }
    }
    // The state turns true at tick 100 and false again at 200. flipped holds for a single tick, so
    // the 50 ticks after 200 add nothing.
    EXPECT_EQ(flips, (std::vector<int>{100, 200}));
    EXPECT_FALSE(blinker.state);
}

TEST(TextBufferTest, FormatCutsAt2047)
{
    TextBuffer buffer;
    EXPECT_STREQ(buffer.Format("%d:%02d.%.1d", 1, 5, 7), "1:05.7");
    std::string longText(3000, 'y');
    // The string constructor reads up to the terminator, so this also shows that the cut text is
    // terminated right after its 2047 characters.
    EXPECT_EQ(std::string(buffer.Format("%s", longText.c_str())), std::string(2047, 'y'));
}

}  // namespace
