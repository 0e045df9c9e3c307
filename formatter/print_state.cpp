/*
 * Reads and writes the state's fields as little-endian bytes at fixed positions. The typed setter
 * goes through the raw one, and the raw accessors check the range against N before touching a
 * byte. The extended state is the base bytes followed by the line-local ones, so changing between
 * the two forms is a copy of the front part, and taking a new base also clears the tail.
 */
#include "formatter/print_state.h"

#include <algorithm>

template <std::size_t N>
std::uint32_t StateBytes<N>::GetRaw(std::size_t pos, std::size_t size) const {
    // The position is tested first so that N - pos cannot wrap; with N = 40, position 38 takes
    // size 2 but not 4.
    if (size > 4 || pos > N || size > N - pos) {
        return 0;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value |= std::uint32_t{m_bytes[pos + i]} << (8 * i);
    }
    return value;
}

template <std::size_t N>
bool StateBytes<N>::SetRaw(std::size_t pos, std::size_t size, std::uint32_t value) {
    if (size > 4 || pos > N || size > N - pos) {
        return false;
    }
    for (std::size_t i = 0; i < size; ++i) {
        m_bytes[pos + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return true;
}

template <std::size_t N>
bool StateBytes<N>::CopyRaw(std::size_t pos, std::span<const std::uint8_t> bytes) {
    if (pos > N || bytes.size() > N - pos) {
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(pos));
    return true;
}

template <std::size_t N>
void StateBytes<N>::Set(StateField field, std::int32_t value) {
    // A negative value keeps its low bytes: -2 in a WORD is stored as FE FF.
    SetRaw(static_cast<std::size_t>(field), StateFieldSize(field), static_cast<std::uint32_t>(value));
}

template class StateBytes<40>;
template class StateBytes<44>;

void PrintState::SetDefaults() {
    // The box cell's width and spacing are the only fields kept.
    const std::uint32_t ruleWidth = GetRaw(36, 2);
    const std::uint32_t ruleSpacing = GetRaw(38, 2);
    // This clears the two kept fields as well, so they must be read before it.
    m_bytes.fill(0);
    Set(StateField::ParagraphJustify, 1);
    Set(StateField::Height, 80);
    Set(StateField::Width, 80);
    Set(StateField::LineSpacing, 20);
    Set(StateField::TextColor, 0);
    Set(StateField::RuleColor, 0);
    Set(StateField::EffectColor, static_cast<std::int32_t>(kNoColor));
    Set(StateField::TablePageBreak, 1);
    SetRaw(36, 2, ruleWidth);
    SetRaw(38, 2, ruleSpacing);
}

ExtendedPrintState::ExtendedPrintState() : ExtendedPrintState(PrintState{}) {}

ExtendedPrintState::ExtendedPrintState(const PrintState& state) {
    SetBase(state);
}

PrintState ExtendedPrintState::Base() const {
    PrintState state;
    state.CopyRaw(0, std::span<const std::uint8_t>(m_bytes).first(PrintState::kSize));
    return state;
}

void ExtendedPrintState::SetBase(const PrintState& state) {
    CopyRaw(0, state.Bytes());
    ResetLineLocal();
}

void ExtendedPrintState::ResetLineLocal() {
    std::fill(m_bytes.begin() + PrintState::kSize, m_bytes.end(), 0);
}
