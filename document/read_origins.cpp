/*
 * Packs origins into groups, each with its first origin whole in m_groups and up to 31 steps in
 * the shared bytes of m_steps. Add and the two append methods write at the end and keep m_last,
 * m_count and m_inOrder up to date; readers rebuild origins by running Next over the decoded steps
 * from a group's head. Look-ups search the groups by halving, so they need ascending order: Finish
 * has to run before them wherever origins may have come out of order.
 */
#include "document/read_origins.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <utility>

#include "document/line_array.h"

// A step: the length of the line (the bits of its identity above its place, 12 bits), how far what the file
// held of it lies behind the end of what the file held of the one before (20 bits), and that length (16
// bits). Only lines of the buffer (an identity below 2^46) placed right behind the one before take steps.
// A short step: the line's length (1 to 127, with bit 7 set when a gap follows) and its original's length
// less it, plus kShortBias (0 to 255), then, where what the file held is not right behind what it held of
// the one before, how far behind (1 to 255): 2 or 3 bytes. A long step: a 0 byte, then the step's 6 bytes.

namespace {

constexpr int kPlaceBits = 34;
constexpr std::uint64_t kPlaceMask = (std::uint64_t{1} << kPlaceBits) - 1;
// As a number, a step holds the line's length in bits 0 to 11, the gap in bits 12 to 31 and the
// original's length in bits 32 to 47; these are the largest values that fit.
constexpr std::uint64_t kAboveMax = 0xFFF;
constexpr std::uint64_t kBeginStepMax = 0xFFFFF;
constexpr std::uint64_t kLengthMax = 0xFFFF;
// With this bias one byte covers an original from 64 bytes shorter to 191 bytes longer than the
// line.
constexpr std::uint64_t kShortBias = 64;

}  // namespace

void ReadOrigins::Clear() {
    m_groups.clear();
    m_steps.clear();
    m_count = 0;
    m_last = {};
    m_inOrder = true;
}

// Counts on 2-byte steps and full groups; longer steps or broken runs just make the vectors grow.
void ReadOrigins::Reserve(std::size_t count) {
    m_steps.reserve(kShortStep * count);
    m_groups.reserve(count / (kGroupSteps + 1) + 1);
}

// The bytes 0x8A, 66, 3 give a line length of 10, a gap of 3 and an original length of 10 + 66 -
// 64 = 12, and move the position by 3.
std::uint64_t ReadOrigins::ShortStep(const std::uint8_t* at, std::size_t& position) {
    const std::uint64_t above = at[0] & 0x7F;
    const std::uint64_t gap = (at[0] & 0x80) != 0 ? at[2] : 0;
    position += (at[0] & 0x80) != 0 ? kShortStep + 1 : kShortStep;
    return above | gap << 12 | (above + at[1] - kShortBias) << 32;
}

std::size_t ReadOrigins::PutStep(std::uint64_t step, std::uint8_t* to) {
    const std::uint64_t above = step & kAboveMax;
    const std::uint64_t gap = (step >> 12) & kBeginStepMax;
    const std::uint64_t length = step >> 32;
    // A line length of 0 has to take the long form, since a first byte of 0 is what marks that
    // form for StepAt.
    if (above != 0 && above <= 0x7F && gap <= 0xFF && length + kShortBias >= above &&
        length + kShortBias - above <= 0xFF) {
        to[0] = static_cast<std::uint8_t>(above | (gap != 0 ? 0x80 : 0));
        to[1] = static_cast<std::uint8_t>(length + kShortBias - above);
        // Written even without a gap, so the target needs room for it; the count returned leaves
        // it out.
        to[2] = static_cast<std::uint8_t>(gap);
        return gap != 0 ? kShortStep + 1 : kShortStep;
    }
    to[0] = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        to[1 + i] = static_cast<std::uint8_t>(step >> (8 * i));
    }
    return kLongStep;
}

ReadOrigins::Origin ReadOrigins::Next(const Origin& before, std::uint64_t step) {
    // The new line's place is the old place plus the old length. From place 1000, length 10,
    // original at 500 with length 12, a gap of 3 leads to place 1010 and an original at 515.
    const std::uint64_t place = (before.identity & kPlaceMask) + (before.identity >> kPlaceBits);
    return {place | (step & kAboveMax) << kPlaceBits,
            before.begin + before.length + static_cast<std::size_t>((step >> 12) & kBeginStepMax),
            static_cast<std::size_t>(step >> 32)};
}

bool ReadOrigins::StepFrom(const Origin& before, const Origin& origin, std::uint64_t& step) {
    if ((before.identity >> 46) != 0 || (origin.identity >> 46) != 0) {
        return false;
    }
    const std::uint64_t behind = (before.identity & kPlaceMask) + (before.identity >> kPlaceBits);
    const std::size_t end = before.begin + before.length;
    // The test for a begin before the end comes ahead of the subtraction, which is unsigned and
    // would wrap.
    if ((origin.identity & kPlaceMask) != behind || origin.begin < end || origin.begin - end > kBeginStepMax ||
        origin.length > kLengthMax) {
        return false;
    }
    step = (origin.identity >> kPlaceBits) | std::uint64_t{origin.begin - end} << 12 |
           std::uint64_t{origin.length} << 32;
    return true;
}

void ReadOrigins::Add(const Origin& origin) {
    // An equal identity order counts as out of order too, so Finish will sort.
    if (m_count > 0 && CLineArray::IdentityOrder(origin.identity) <= CLineArray::IdentityOrder(m_last.identity)) {
        m_inOrder = false;
    }
    std::uint64_t step = 0;
    // Only the last group grows, which keeps each group's steps in one unbroken run of m_steps.
    if (!m_groups.empty() && m_groups.back().steps < kGroupSteps && StepFrom(m_last, origin, step)) {
        std::uint8_t bytes[kLongStep];
        const std::size_t count = PutStep(step, bytes);
        m_steps.insert(m_steps.end(), bytes, bytes + count);
        ++m_groups.back().steps;
    } else {
        Group group;
        group.identity = origin.identity;
        group.begin = origin.begin;
        group.length = origin.length;
        group.first = m_steps.size();
        m_groups.push_back(group);
    }
    m_last = origin;
    ++m_count;
}

void ReadOrigins::Append(ReadOrigins&& other) {
    if (other.m_count == 0) {
        return;
    }
    // Taking over other's vectors saves the copy, but only where the room already reserved here is
    // too small for its steps.
    if (m_count == 0 && m_steps.capacity() < other.m_steps.size()) {
        *this = std::move(other);
        // A move leaves the plain members such as m_count as they were, so other is reset by hand.
        other = ReadOrigins();
        return;
    }
    if (m_count > 0 &&
        CLineArray::IdentityOrder(other.Head(0).identity) <= CLineArray::IdentityOrder(m_last.identity)) {
        m_inOrder = false;
    }
    const std::size_t offset = m_steps.size();
    m_steps.insert(m_steps.end(), other.m_steps.begin(), other.m_steps.end());
    for (Group group : other.m_groups) {
        // Its steps now lie behind those already here: with 100 bytes before them, a first of 8
        // becomes 108.
        group.first += offset;
        m_groups.push_back(group);
    }
    m_count += other.m_count;
    m_last = other.m_last;
    m_inOrder = m_inOrder && other.m_inOrder;
    other = ReadOrigins();
}

// Works out all target ranges and the order state on one thread, sizes the vectors once, then lets
// the threads fill separate ranges without a lock. The pointers must name different objects, none
// of them this one, because each is emptied by the thread that copies it.
void ReadOrigins::AppendAll(std::span<ReadOrigins* const> others, int threads) {
    // Where each one's steps and groups go; the order is checked as Append checks it.
    std::vector<std::size_t> stepsAt(others.size());
    std::vector<std::size_t> groupsAt(others.size());
    std::size_t steps = m_steps.size();
    std::size_t groups = m_groups.size();
    for (std::size_t i = 0; i < others.size(); ++i) {
        const ReadOrigins& other = *others[i];
        stepsAt[i] = steps;
        groupsAt[i] = groups;
        if (other.m_count == 0) {
            continue;
        }
        // m_count and m_last already include the earlier ones, so each is compared with the last
        // non-empty one before it.
        if (m_count > 0 &&
            CLineArray::IdentityOrder(other.Head(0).identity) <= CLineArray::IdentityOrder(m_last.identity)) {
            m_inOrder = false;
        }
        m_inOrder = m_inOrder && other.m_inOrder;
        m_count += other.m_count;
        m_last = other.m_last;
        steps += other.m_steps.size();
        groups += other.m_groups.size();
    }
    if (m_steps.capacity() < steps) {
        m_steps.reserve(steps);
    }
    m_steps.resize(steps);
    m_groups.resize(groups);
    std::atomic<std::size_t> next{0};
    auto copy = [&] {
        // The atomic counter hands each index to just one thread.
        for (std::size_t i; (i = next.fetch_add(1)) < others.size();) {
            ReadOrigins& other = *others[i];
            // An empty vector may give a null pointer, which memcpy must not get even for 0 bytes.
            if (!other.m_steps.empty()) {
                std::memcpy(m_steps.data() + stepsAt[i], other.m_steps.data(),
                            other.m_steps.size());
            }
            const std::size_t offset = stepsAt[i];
            Group* to = m_groups.data() + groupsAt[i];
            for (Group group : other.m_groups) {
                group.first += offset;
                *to++ = group;
            }
            other = ReadOrigins();
        }
    };
    // Declared after all that the copying uses, so its destructor joins the threads while those
    // variables still exist.
    std::vector<std::jthread> pool;
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(threads, 1)), others.size());
    // Starts at 1 because the calling thread copies as well.
    for (std::size_t t = 1; t < count; ++t) {
        pool.emplace_back(copy);
    }
    copy();
}

void ReadOrigins::Finish() {
    if (!m_inOrder) {
        std::vector<Origin> all;
        all.reserve(m_count);
        ForEach([&all](const Origin& origin) { all.push_back(origin); });
        // Stable, so origins of equal order stay as they were added.
        std::stable_sort(all.begin(), all.end(), [](const Origin& a, const Origin& b) {
            return CLineArray::IdentityOrder(a.identity) < CLineArray::IdentityOrder(b.identity);
        });
        // Also sets m_inOrder back to true; adding in sorted order can turn former group heads
        // into steps.
        Clear();
        Reserve(all.size());
        for (const Origin& origin : all) {
            Add(origin);
        }
    }
    // Room more than an eighth too large goes back (a copy of the rest).
    if (m_groups.capacity() - m_groups.size() > m_groups.size() / 8) {
        m_groups.shrink_to_fit();
    }
    // With 800 bytes used and room for 1,000, the spare 200 exceed 100 and go back.
    if (m_steps.capacity() - m_steps.size() > m_steps.size() / 8) {
        m_steps.shrink_to_fit();
    }
}

bool ReadOrigins::GroupAtOrBefore(std::uint64_t order, std::size_t& group) const {
    // Finds the first group beyond the order; the one before it is the only one that can hold it.
    // For heads at 10, 50 and 90, order 60 gives group 1 and order 5 gives false.
    const auto after = std::upper_bound(m_groups.begin(), m_groups.end(), order,
                                        [](std::uint64_t key, const Group& g) {
                                            return key < CLineArray::IdentityOrder(g.identity);
                                        });
    if (after == m_groups.begin()) {
        return false;
    }
    group = static_cast<std::size_t>(after - m_groups.begin()) - 1;
    return true;
}

std::size_t ReadOrigins::FirstGroupFrom(std::uint64_t order) const {
    return static_cast<std::size_t>(
        std::lower_bound(m_groups.begin(), m_groups.end(), order,
                         [](const Group& g, std::uint64_t key) { return CLineArray::IdentityOrder(g.identity) < key; }) -
        m_groups.begin());
}

// Lets the header's ForEachFrom compare orders without including line_array.h.
std::uint64_t ReadOrigins::OrderOf(std::uint64_t identity) {
    return CLineArray::IdentityOrder(identity);
}

bool ReadOrigins::Find(std::uint64_t identity, Origin& found) const {
    Cursor cursor;
    return Find(identity, found, cursor);
}

// A cursor holds indexes into m_groups and m_steps, so it must not outlive a Clear or a Finish
// that sorts. A failed look-up leaves it where it was.
bool ReadOrigins::Find(std::uint64_t identity, Origin& found, Cursor& cursor) const {
    if (cursor.valid) {
        if (cursor.at.identity == identity) {
            found = cursor.at;
            return true;
        }
        Cursor next = cursor;
        bool has = true;
        if (next.step < m_groups[next.group].steps) {
            next.at = Next(next.at, StepAt(next.position));
            ++next.step;
        } else if (next.group + 1 < m_groups.size()) {
            ++next.group;
            next.step = 0;
            next.position = m_groups[next.group].first;
            next.at = Head(next.group);
        } else {
            has = false;
        }
        if (has && next.at.identity == identity) {
            cursor = next;
            found = next.at;
            return true;
        }
    }
    const std::uint64_t order = CLineArray::IdentityOrder(identity);
    std::size_t group = 0;
    if (!GroupAtOrBefore(order, group)) {
        return false;
    }
    Origin origin = Head(group);
    std::size_t step = 0;
    std::size_t position = m_groups[group].first;
    // Decodes at most 31 steps.
    while (CLineArray::IdentityOrder(origin.identity) < order && step < m_groups[group].steps) {
        origin = Next(origin, StepAt(position));
        ++step;
    }
    // The walk may have stopped at a later origin or at the group's last, so the identity itself
    // decides.
    if (origin.identity != identity) {
        return false;
    }
    cursor = {group, step, position, origin, true};
    found = origin;
    return true;
}
