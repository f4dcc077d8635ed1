#pragma once
// Shared between the two files of calculator hooks; not for other modules.

#include <memory>
#include <string>

#include "core/calcmenus/calc_hooks.h"

namespace vnx::calcmenus::detail {

using Context = std::shared_ptr<const CalcMenuContext>;

std::string readValue(const CalcMenuContext& context, CalcTarget target, int field);
void writeAll(const CalcMenuContext& context, const std::vector<CalcWrite>& writes);
// The result as text in the picture, or empty and greyed without one.
void showResult(CalcMenu& menu, int i, std::optional<double> value, std::string_view picture);

void addListHooks(CalcMenuHookTable& table, const Context& context);
void addChannelHooks(CalcMenuHookTable& table, const Context& context);

}  // namespace vnx::calcmenus::detail
