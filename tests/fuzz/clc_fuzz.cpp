// The menu-definition reader on any bytes: parsed, opened as a menu, every row
// entered and left, every choice changed, OK pressed. Nothing may crash and
// the counts the file claims never exceed what a menu holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "../core/fake_prompts.h"
#include "core/calcmenus/calc_menu.h"

namespace {

using namespace vnx;

struct DoublingHooks : calcmenus::CalcMenuHooks {
  void recalculate(calcmenus::CalcMenu& menu) override {
    double sum = 0;
    for (const auto& row : menu.rows) sum += row.choice ? row.choiceIndex : row.text.size();
    menu.setResultNumber(0, sum / (sum - sum));  // NaN or infinity on purpose
    menu.setResultNumber(1, sum);
  }
};

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto read = calcmenus::parseClc(bytes);
  const auto& d = read.definition;
  check(d.rows.size() <= calcmenus::kMaxRows);
  check(d.resultNames.size() <= calcmenus::kMaxResults);
  check(d.groups.size() <= calcmenus::kMaxGroups);
  check(read.status == calcmenus::ClcStatus::Ok || !read.problem.empty());

  test::FakePrompts prompts;
  prompts.defaultAnswer = common::Answer::No;
  DoublingHooks hooks;
  for (auto type : {calcmenus::CalcMenuType::TireDiameter2, calcmenus::CalcMenuType::Analog,
                    calcmenus::CalcMenuType::WeatherCalib, calcmenus::CalcMenuType::Graph}) {
    auto menu = calcmenus::openCalcMenu(type, d, hooks);
    for (int r = 1; r <= static_cast<int>(menu.rows.size()); ++r) {
      calcmenus::focusRow(menu, r);
      if (menu.row(r)->choice) {
        calcmenus::changeChoice(menu, r, static_cast<int>(menu.row(r)->items.size()) - 1, hooks);
      } else {
        menu.row(r)->text = menu.row(r)->caption;
        calcmenus::leaveNumberRow(menu, r, hooks, prompts);
      }
    }
    check(menu.resultText(0).empty());
    calcmenus::pressOk(menu, hooks, prompts);
  }
  return 0;
}
