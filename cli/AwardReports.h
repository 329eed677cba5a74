#pragma once

#include "AwardReport.h"
#include "Command.h"

namespace zort::cli {

// Which regions a report lists, after the totals it always begins with.
enum class RegionsListed { All, Needed, Worked };

// zort-cli award's reports, one writer per form: for people (the totals,
// the table by band and mode, one line per region, the contacts without a
// region), JSON Lines and CSV (the same records, each with its type). Each
// returns the command's exit status so far: kExitOk, or kExitOutput when
// something could not be written (said on standard error).
int WriteHumanReport(Context& context, award::Tally& tally, RegionsListed listed);
int WriteJsonReport(Context& context, award::Tally& tally, RegionsListed listed);
int WriteCsvReport(Context& context, award::Tally& tally, RegionsListed listed);

} // namespace zort::cli
