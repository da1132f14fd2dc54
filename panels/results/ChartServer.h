// The chart control's server as the result windows reach it: the program
// folder's library, registered in a private store of this process.
#pragma once

namespace com {
class InprocServerLoader;
}

com::InprocServerLoader& ResultChartLoader();
