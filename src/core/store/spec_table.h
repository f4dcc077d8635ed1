#pragma once
// The current test's specs: one flat list of text values, positions 0 to 1500.
// A SpecSet is a stretch of it starting at its SpecSetStart.

#include <array>
#include <cstdint>
#include <string>

#include "core/shell/edition.h"

namespace vnx::store {

inline constexpr int kSpecTableSize = 1501;
using SpecTable = std::array<std::string, kSpecTableSize>;

// SpecSet numbers 1..15; sets 11 to 14 have no start of their own (0).
int SpecSetStart(int specSet, shell::Edition edition = shell::kEdition);

// 0 typed, 1 choice stored as the item number ("-1" none), 2 typed with suggestions.
using SpecEntryKinds = std::array<std::uint8_t, kSpecTableSize>;
const SpecEntryKinds& SpecEntryKind(shell::Edition edition = shell::kEdition);

// Position of SpecSet field: start + field.
inline int specPos(int specSet, int field) { return SpecSetStart(specSet) + field; }

}  // namespace vnx::store
