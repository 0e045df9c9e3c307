#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/code_sequence.h"
#include "controls/key_names.h"

// A key binding: one to four key numbers (masked to kKeyBindingMask; the slots after the last key are 0) and
// the code sequence they run.
struct KeyBinding {
    KeySequence keys{};
    const CodeSequence* sequence = nullptr;
};

// What LookupKey reports for one key press.
struct KeyLookup {
    // -1 the key is not bound here (the view handles it itself); 0 a binding is complete and `sequence` is to
    // run; above 0 more keys are needed and this many bindings remain candidates.
    int result = -1;
    const CodeSequence* sequence = nullptr;
    // The completed binding (result 0) or the first remaining candidate (result above 0); -1 otherwise.
    int firstCandidate = -1;
};

// The key bindings of the definition file (theKeyBindings), with the lookup state of the keys typed so far.
//
// Invariants: the bindings are sorted ascending by their four keys compared as unsigned numbers slot by slot;
// no two are equal and none is a prefix of another (its keys equal the other's first keys and it has 0 where
// the other goes on). Idle lookup: first candidate -1, typed 0, remaining 0; pending: 1 to 3 keys typed and
// the candidates are the `remaining` bindings from the first candidate on, which share the typed keys.
class KeyBindingTable {
public:
    // Adds a binding with a copy of the keys; false (nothing added) when an equal binding exists, or one that
    // is a prefix of the keys, or one that the keys are a prefix of.
    bool Insert(const KeySequence& keys, const CodeSequence* sequence);
    // Index of the binding equal to the keys, or of the first greater one (GetCount() when none).
    int FindPosition(const KeySequence& keys) const;
    // -1, 0 or 1, comparing slot by slot as unsigned numbers.
    static int CompareKeys(const KeySequence& a, const KeySequence& b);

    int GetCount() const { return static_cast<int>(m_bindings.size()); }
    // Null outside 0 .. GetCount() - 1.
    const KeyBinding* GetAt(int index) const;
    const CodeSequence* GetSequence(int index) const;
    void RemoveAt(int index);
    void RemoveAll();

    // Feeds one key press (a key number as the views build it) to the lookup. While keys are pending, an
    // auto-repeated key and a modifier key pressed alone (Ctrl, Shift, Alt, the logo keys) report the pending
    // candidate count again and change nothing, and a key without modifiers that no candidate takes as it is
    // counts as pressed with the modifiers of the first key (Ctrl let go between Ctrl+K and B).
    KeyLookup LookupKey(KeyNumber key);
    void ResetLookup();
    bool IsPending() const { return m_typed > 0; }
    // The names of the keys typed so far, separated by ","; empty when idle.
    std::string FormatPendingKeys() const;

private:
    std::vector<KeyBinding> m_bindings;
    int m_firstCandidate = -1;
    int m_typed = 0;
    int m_remaining = 0;
};

// The process-wide bindings consulted by both views, built on first use.
KeyBindingTable& theKeyBindings();
