#pragma once
// What the library screens remember for the whole run: the filter conditions
// and the list option.

#include "core/store/filter.h"
#include "core/store/library_tests.h"

namespace vnx::ui {

struct LibrarySession {
  store::FilterState filter;
  store::ListOption listOption = store::ListOption::ByName;
};

}  // namespace vnx::ui
