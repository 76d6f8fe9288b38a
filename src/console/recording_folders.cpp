#include "console/recording_folders.h"

#include <filesystem>
#include <system_error>

#include "app/call_trace.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "console/recording_rules.h"
#include "map/form_localisation.h"
#include "workspace/form_start.h"
#include "workspace/text_file.h"

bool AltiSMSActive = false;

namespace {

// Whether folder exists; creates it when it does not. Only the folder itself is made: a project
// folder that has gone (a name edited in the project dialog) is not brought back here, and its
// recording fails when it opens its files.
bool FindOrCreateFolder(const std::string& folder, bool projectFolderExists) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return true;
    if (!projectFolderExists) return false;
    std::filesystem::create_directory(folder, error);
    if (error)
        throw EInOutError("Impossible de créer le dossier " + folder + " : " +
                          FrenchSystemError(error.value()));
    return false;
}

}  // namespace

void PrepareDataFolders() {
    TraceCall("PrepareDataFolders");
    AltiSMSActive = Form_localisation->FAltiSMS;
    TForm_Start& start = *Form_Start;
    TForm_Base& base = *Form_Base;
    std::error_code error;
    const bool projectFolderExists = std::filesystem::is_directory(start.FProjectDir, error);

    start.FDataFolder = DataFolderPath(start.FProjectDir, start.FProjectName);
    base.FRecordNumber = FindOrCreateFolder(start.FDataFolder, projectFolderExists)
                             ? RecordNumber(start.FDataFolder)
                             : 0;
    base.FDataStem = DataStem(start.FDataFolder, start.FProjectName);
    base.FDataGPSStem = DataGpsStem(start.FDataFolder, start.FProjectName);
    base.FExtStem = ExtStem(start.FDataFolder, start.FProjectName);

    // Map pages are numbered alongside the recordings: the next recording's map takes its
    // number.
    start.FMapsFolder = MapsFolderPath(start.FProjectDir, start.FProjectName);
    Form_localisation->FMapNumber =
        FindOrCreateFolder(start.FMapsFolder, projectFolderExists) ? base.FRecordNumber : 0;
    Form_localisation->FMapsStem = MapsStem(start.FMapsFolder, start.FProjectName);
    base.FMapsStem = Form_localisation->FMapsStem;
}
