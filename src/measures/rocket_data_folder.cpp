#include "measures/rocket_data_folder.h"

#include "app/call_trace.h"

void PrepareDataFolder() {
    TraceCall("PrepareDataFolder");
}
