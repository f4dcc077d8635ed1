#pragma once
// Conditions written as text ("FIELD|RELATION|VALUE", as the filter screen
// names fields and relations) and the search of a folder of saved tests.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/progress.h"
#include "core/shell/app_state.h"
#include "core/store/filter.h"

namespace vnx::store {

struct ParsedCondition {
  FilterCondition condition;
  std::string error;  // empty when the text was understood
};

// FIELD is a caption of the field list (any case) or "SET.FIELD" ("3.9");
// RELATION a relation name of that field's kind; VALUE the text, the number,
// the list item (its name or number), or the date ("MM/DD/YY"); "Is Between"
// takes "LOW + HIGH". "Is Blank" and "Is Not Blank" need no value.
ParsedCondition parseFilterCondition(std::string_view text, const std::vector<FilterField>& fields,
                                     const std::filesystem::path& programFolder);

struct SearchHit {
  std::string path;
  std::string customer;        // the folder holding it
  std::string date;            // SpecSet 3 field 25
  std::string lapTime;         // field 9
  std::string finishPosition;  // field 10
};

struct SearchResult {
  std::vector<SearchHit> hits;  // sorted by path
  int filesRead = 0;
  bool aborted = false;
};

// Every "*.cfg" file under folder (sub-folders too, links not followed, at
// most 8 levels) read for the search; with the filter active, only those that
// read as tests of this program and pass. The reads use state.compare.
SearchResult searchTests(shell::AppState& state, const std::filesystem::path& folder,
                         const FilterState& filter, common::Progress* progress = nullptr);

// The filter screen's printed list: a heading, then one line per passing test
// of the given customer folders (file name, customer, field 10 " @ " field 9).
std::string printedFilterList(shell::AppState& state, const std::vector<std::string>& customers,
                              const FilterState& filter);

}  // namespace vnx::store
