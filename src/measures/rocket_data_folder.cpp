/*
 * Points the start form's data folder at the current project. If the folder exists, it counts the
 * ".bin" records already there; if not, it creates the folder and starts the count at zero. The
 * data stem is set last, so a failed creation throws before the stem changes.
 */
#include "measures/rocket_data_folder.h"

#include <filesystem>
#include <system_error>

#include "app/call_trace.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "console/recording_rules.h"
#include "workspace/form_start.h"
#include "workspace/text_file.h"

void PrepareDataFolder() {
    TraceCall("PrepareDataFolder");
    TForm_Start& start = *Form_Start;
    TForm_Base& base = *Form_Base;
    start.FDataFolder = DataFolderPath(start.FProjectDir, start.FProjectName);
    std::error_code error;
    // The error_code overloads keep these calls from throwing. If is_directory fails, the code
    // falls through to create_directory, and only that call's error is reported.
    if (std::filesystem::is_directory(start.FDataFolder, error)) {
        base.FRecordNumber = RecordNumber(start.FDataFolder, ".bin");
    } else {
        std::filesystem::create_directory(start.FDataFolder, error);
        if (error)
            throw EInOutError("Impossible de créer le dossier " + start.FDataFolder + " : " +
                              FrenchSystemError(error.value()));
        base.FRecordNumber = 0;
    }
    base.FDataStem = DataStem(start.FDataFolder, start.FProjectName);
}
