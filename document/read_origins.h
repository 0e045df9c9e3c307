#pragma once
// What a text file held of the lines read from it whose bytes as shown are not the file's own, by the
// identity of the line as read (CLineArray::OriginOf), kept in 2 or 3 bytes for most lines.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

// Origins in the order of CLineArray::IdentityOrder of their identities. They are kept in groups of up to
// 32: the first whole, each other one, a line of the buffer lying right behind the one before it (as the
// lines written one after another into the spare room do), as a step: its length, how far what the file
// held of it lies behind what the file held of the one before, and that length. A step takes 2 bytes where
// what the file held lies right behind the one before and both lengths are short and near each other (the
// usual line of a converted text), 3 where it lies a little further, else 7.
class ReadOrigins {
public:
    struct Origin {
        std::uint64_t identity = 0;
        std::size_t begin = 0;   // what the file held: its offset in the buffer and length
        std::size_t length = 0;  // (fewer than 2^20 bytes; the buffer's fewer than 2^44)
    };
    // Where the last look-up found its origin, for the next one to look first behind it.
    struct Cursor {
        std::size_t group = 0;
        std::size_t step = 0;  // 0 for the group's first origin, else its step
        std::size_t position = 0;  // where the step behind it begins
        Origin at;
        bool valid = false;
    };

    void Clear();
    void Reserve(std::size_t count);
    // Adds an origin behind the others. Added out of order, they are put in order by Finish.
    void Add(const Origin& origin);
    // Adds the origins of other behind these (emptying it), as Add does.
    void Append(ReadOrigins&& other);
    // The same for each of others in turn, their origins copied on up to threads threads at once.
    void AppendAll(std::span<ReadOrigins* const> others, int threads);
    // Puts the origins in order where they were not added in order, and gives back unused room.
    void Finish();

    std::size_t Size() const { return m_count; }
    bool Find(std::uint64_t identity, Origin& found) const;
    // The same, looked for first right behind the cursor and at it: origins looked up in their order find
    // theirs at once. The cursor moves to what is found.
    bool Find(std::uint64_t identity, Origin& found, Cursor& cursor) const;
    // Calls visit with every origin, in order.
    template <typename Visit>
    void ForEach(const Visit& visit) const {
        for (std::size_t g = 0; g < m_groups.size(); ++g) {
            Origin origin = Head(g);
            visit(origin);
            std::size_t position = m_groups[g].first;
            for (std::size_t s = 1; s <= m_groups[g].steps; ++s) {
                origin = Next(origin, StepAt(position));
                visit(origin);
            }
        }
    }
    // The same for the origins from the first at or after the order on, for as long as visit returns true.
    template <typename Visit>
    void ForEachFrom(std::uint64_t order, const Visit& visit) const {
        std::size_t g = FirstGroupFrom(order);
        if (g > 0 && g <= m_groups.size()) {
            --g;  // the group before may hold origins at or after the order too
        }
        for (; g < m_groups.size(); ++g) {
            Origin origin = Head(g);
            std::size_t position = m_groups[g].first;
            for (std::size_t s = 0;; ++s) {
                if (s > 0) {
                    origin = Next(origin, StepAt(position));
                }
                if (OrderOf(origin.identity) >= order && !visit(origin)) {
                    return;
                }
                if (s == m_groups[g].steps) {
                    break;
                }
            }
        }
    }
    std::size_t MemoryUse() const {
        return m_groups.capacity() * sizeof(Group) + m_steps.capacity();
    }

private:
    static constexpr std::size_t kGroupSteps = 31;
    struct Group {
        std::uint64_t identity = 0;
        std::uint64_t begin : 44 = 0;
        std::uint64_t length : 20 = 0;
        std::uint64_t first : 58 = 0;  // where its first step begins in m_steps
        std::uint64_t steps : 6 = 0;
    };
    Origin Head(std::size_t group) const {
        const Group& g = m_groups[group];
        return {g.identity, static_cast<std::size_t>(g.begin), static_cast<std::size_t>(g.length)};
    }
    // The step that begins at position, which moves behind it.
    std::uint64_t StepAt(std::size_t& position) const {
        const std::uint8_t* at = m_steps.data() + position;
        if (at[0] != 0) {
            return ShortStep(at, position);
        }
        std::uint64_t step = 0;
        for (std::size_t i = 0; i < 6; ++i) {
            step |= std::uint64_t{at[1 + i]} << (8 * i);
        }
        position += kLongStep;
        return step;
    }
    static constexpr std::size_t kShortStep = 2;
    static constexpr std::size_t kLongStep = 7;
    static std::uint64_t ShortStep(const std::uint8_t* at, std::size_t& position);
    // Writes the step at to (kShortStep, one more, or kLongStep bytes), giving the bytes written.
    static std::size_t PutStep(std::uint64_t step, std::uint8_t* to);
    static Origin Next(const Origin& before, std::uint64_t step);
    // The step from before to origin, or false where it takes more than a step holds.
    static bool StepFrom(const Origin& before, const Origin& origin, std::uint64_t& step);
    // The group of the last origin at or before the order, or false when there is none.
    bool GroupAtOrBefore(std::uint64_t order, std::size_t& group) const;
    // The first group whose first origin is at or after the order (the count of groups when none is).
    std::size_t FirstGroupFrom(std::uint64_t order) const;
    static std::uint64_t OrderOf(std::uint64_t identity);

    // Leaves the units it makes unset, so that AppendAll's threads are the first to write their pages.
    template <typename T>
    struct UnsetAllocator : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = UnsetAllocator<U>;
        };
        UnsetAllocator() = default;
        template <typename U>
        UnsetAllocator(const UnsetAllocator<U>&) {}
        template <typename U>
        void construct(U* at) {
            ::new (static_cast<void*>(at)) U;
        }
        template <typename U, typename... Args>
        void construct(U* at, Args&&... args) {
            ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
        }
    };

    std::vector<Group> m_groups;
    std::vector<std::uint8_t, UnsetAllocator<std::uint8_t>> m_steps;
    std::size_t m_count = 0;
    Origin m_last;
    bool m_inOrder = true;
};
