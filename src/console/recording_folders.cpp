#include "console/recording_folders.h"

#include "app/call_trace.h"

void PrepareDataFolders() {
    TraceCall("PrepareDataFolders");
}
