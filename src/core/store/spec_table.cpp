/*
 * Gives each SpecSet its starting position in the flat spec list and builds, once, a table of
 * entry kinds by position. mark turns SpecSet-relative field ranges into absolute positions
 * through SpecSetStart, so the kind table and specPos agree on where each field lies.
 */
#include "core/store/spec_table.h"

#include <initializer_list>
#include <utility>

namespace vnx::store {

int SpecSetStart(int specSet, shell::Edition edition) {
  switch (specSet) {
    case 1: return 0;
    case 2: return 30;
    case 3: return 80;
    case 4: return 130;
    case 5: return 150;
    case 6: return edition == shell::Edition::Dyno ? 200 : 220;
    case 7: return 275;
    case 8: return 285;
    case 9: return 440;
    case 10: return 480;
    case 15: return 1500;
    default: return 0;
  }
}

namespace {

using Range = std::pair<int, int>;  // fields first..last within a SpecSet

// Ranges are inclusive at both ends. For example, SpecSet 2 range {6, 7} marks positions 36 and
// 37, since SpecSet 2 starts at 30.
void mark(SpecEntryKinds& kinds, int specSet, std::uint8_t kind, std::initializer_list<Range> fields,
          shell::Edition edition) {
  const int start = SpecSetStart(specSet, edition);
  for (auto [first, last] : fields)
    for (int f = first; f <= last; ++f) kinds[start + f] = kind;
}

SpecEntryKinds buildRoadRaceKinds() {
  constexpr auto e = shell::Edition::RoadRace;
  // Value-initialised, so every position not marked below stays kind 0 (typed).
  SpecEntryKinds k{};
  mark(k, 1, 1, {{0, 7}, {9, 10}, {25, 25}}, e);
  mark(k, 2, 1, {{0, 0}, {33, 33}, {40, 40}}, e);
  mark(k, 2, 2, {{6, 7}, {9, 9}, {12, 15}, {17, 22}, {31, 32}, {34, 38}}, e);
  mark(k, 3, 1, {{0, 0}, {7, 8}, {13, 14}, {18, 18}}, e);
  mark(k, 4, 1, {{4, 5}, {8, 10}}, e);
  mark(k, 5, 1, {{0, 0}, {2, 3}, {7, 7}, {11, 11}}, e);
  mark(k, 5, 2, {{12, 14}}, e);
  mark(k, 6, 2, {{0, 2}, {4, 9}, {11, 16}, {18, 23}, {25, 27}, {44, 51}}, e);
  mark(k, 8, 2,
       {{13, 17}, {39, 39}, {90, 99}, {105, 105}, {107, 107}, {109, 110}, {113, 114}, {116, 116},
        {123, 124}, {137, 139}},
       e);
  mark(k, 8, 1, {{0, 0}, {9, 12}, {101, 101}, {121, 121}, {127, 130}}, e);
  return k;
}

}  // namespace

// Built on the first call and returned by reference from then on, so every caller shares the one
// table.
const SpecEntryKinds& SpecEntryKind(shell::Edition) {
  // Only this edition's table is part of the program; the others never edit specs here.
  static const SpecEntryKinds kinds = buildRoadRaceKinds();
  return kinds;
}

}  // namespace vnx::store
