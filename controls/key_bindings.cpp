/*
 * Keeps key sequences in a sorted vector and matches them one key press at a time. Bindings that
 * share their first keys lie next to each other, so a pending lookup is just a start index and a
 * count, narrowed by each key. Insert refuses prefixes, which lets LookupKey report a binding as
 * soon as its keys end. Changing the table resets the lookup, since the stored index may no longer
 * fit.
 */
#include "controls/key_bindings.h"

#include <cstddef>

namespace {

// Whether `shorter` ends (has 0) where `longer` still has a key, with every key before that equal.
bool IsPrefixOf(const KeySequence& shorter, const KeySequence& longer) {
    // Equal sequences give false, so Insert tests for equality separately.
    for (std::size_t i = 0; i < shorter.size(); ++i) {
        if (shorter[i] != longer[i]) {
            return shorter[i] == 0;
        }
    }
    return false;
}

// Ctrl, Shift, Alt (AltGr among them) and the logo keys pressed alone: between the keys of a binding they
// are pressed again or let go without ending the wait.
bool IsModifierKey(KeyNumber key) {
    const KeyNumber virtualKey = key & 0xFF;
    return virtualKey == 0x10 || virtualKey == 0x11 || virtualKey == 0x12 || virtualKey == 0x5B ||
           virtualKey == 0x5C;
}

}  // namespace

int KeyBindingTable::CompareKeys(const KeySequence& a, const KeySequence& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

int KeyBindingTable::FindPosition(const KeySequence& keys) const {
    int low = 0;
    int high = GetCount();
    // Bindings before low are smaller than the keys, those from high on are not. With three
    // bindings of which only the first is smaller, high drops to 1, low rises to 1, and the result
    // is 1.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (CompareKeys(m_bindings[static_cast<std::size_t>(middle)].keys, keys) < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

bool KeyBindingTable::Insert(const KeySequence& keys, const CodeSequence* sequence) {
    const int position = FindPosition(keys);
    // Looking at the two neighbours is enough. An empty slot is 0 and sorts first, so a binding
    // that extends the keys would stand right at this position.
    if (position < GetCount()) {
        const KeySequence& at = m_bindings[static_cast<std::size_t>(position)].keys;
        if (CompareKeys(at, keys) == 0 || IsPrefixOf(keys, at)) {
            return false;
        }
    }
    // A prefix of the keys sorts before them, and a binding between the two would have to share
    // that prefix, which the table does not allow.
    if (position > 0 && IsPrefixOf(m_bindings[static_cast<std::size_t>(position - 1)].keys, keys)) {
        return false;
    }
    // Only the pointer to the sequence is stored, so the sequence must live as long as the
    // binding.
    m_bindings.insert(m_bindings.begin() + position, KeyBinding{keys, sequence});
    ResetLookup();
    return true;
}

const KeyBinding* KeyBindingTable::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return &m_bindings[static_cast<std::size_t>(index)];
}

const CodeSequence* KeyBindingTable::GetSequence(int index) const {
    const KeyBinding* binding = GetAt(index);
    return binding != nullptr ? binding->sequence : nullptr;
}

void KeyBindingTable::RemoveAt(int index) {
    if (GetAt(index) == nullptr) {
        return;
    }
    m_bindings.erase(m_bindings.begin() + index);
    ResetLookup();
}

void KeyBindingTable::RemoveAll() {
    m_bindings.clear();
    ResetLookup();
}

void KeyBindingTable::ResetLookup() {
    m_firstCandidate = -1;
    m_typed = 0;
    m_remaining = 0;
}

KeyLookup KeyBindingTable::LookupKey(KeyNumber key) {
    if (m_typed > 0 && ((key & kKeyRepeat) != 0 || IsModifierKey(key))) {
        return {m_remaining, nullptr, m_firstCandidate};
    }
    key &= kKeyBindingMask;
    // The first key is searched in the whole table, later ones only among the candidates left by
    // the keys before.
    const int begin = m_typed > 0 ? m_firstCandidate : 0;
    const int end = m_typed > 0 ? m_firstCandidate + m_remaining : GetCount();
    const auto slot = static_cast<std::size_t>(m_typed);
    const auto find = [this, begin, end, slot](KeyNumber wanted) {
        for (int i = begin; i < end; ++i) {
            if (m_bindings[static_cast<std::size_t>(i)].keys[slot] == wanted) {
                return i;
            }
        }
        return -1;
    };
    int match = find(key);
    if (match < 0 && m_typed > 0 && (key & kKeyModifierMask) == 0) {
        // A key without modifiers after the first: the modifiers of the first key were let go, so the key
        // counts as pressed with them.
        key |= m_bindings[static_cast<std::size_t>(m_firstCandidate)].keys[0] & kKeyModifierMask;
        match = find(key);
    }
    if (match < 0) {
        ResetLookup();
        return {};
    }
    const KeyBinding& binding = m_bindings[static_cast<std::size_t>(match)];
    ++m_typed;
    // The test for 4 must come first, since there is no slot 4 to read. A complete binding is the
    // sole match, because one that went on would have it as a prefix.
    if (m_typed == 4 || binding.keys[static_cast<std::size_t>(m_typed)] == 0) {
        ResetLookup();
        return {0, binding.sequence, match};
    }
    int count = 1;
    // The candidates agree in all earlier slots, so equal keys in this slot are adjacent. With
    // bindings A, K B and K C, the key K gives match 1 and count 2; C then completes the binding
    // at index 2.
    while (match + count < end && m_bindings[static_cast<std::size_t>(match + count)].keys[slot] == key) {
        ++count;
    }
    m_firstCandidate = match;
    m_remaining = count;
    return {count, nullptr, match};
}

std::string KeyBindingTable::FormatPendingKeys() const {
    if (m_typed == 0) {
        return {};
    }
    // Any candidate would do, as they all share the typed keys. The names come from the binding,
    // so modifiers filled in by LookupKey are shown too.
    const KeyBinding& first = m_bindings[static_cast<std::size_t>(m_firstCandidate)];
    std::string text;
    for (int i = 0; i < m_typed; ++i) {
        if (i > 0) {
            text += ',';
        }
        text += KeyValueToName(first.keys[static_cast<std::size_t>(i)]);
    }
    return text;
}

KeyBindingTable& theKeyBindings() {
    static KeyBindingTable bindings;
    return bindings;
}
