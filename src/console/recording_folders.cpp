#include "console/recording_folders.h"

#include "app/call_trace.h"

bool AltiSMSActive = false;

void PrepareDataFolders() {
    TraceCall("PrepareDataFolders");
}
