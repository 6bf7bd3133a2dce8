#pragma once
// What the stored reports say: the funnel (players reaching each game_step_id), logins per
// day and currency totals, printed as text tables. Only posts answered below 400 count:
// the game sends the others again.

#include <ostream>

namespace collector {

class ReportStore;

void PrintSummary(const ReportStore& store, std::ostream& out);

}  // namespace collector
