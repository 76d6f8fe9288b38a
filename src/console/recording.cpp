#include "console/recording.h"

#include <QDateTime>
#include <QTimer>
#include <exception>
#include <memory>
#include <utility>

#include "app/application.h"
#include "app/controls.h"
#include "app/forms.h"
#include "app/pause.h"
#include "console/form_base.h"
#include "console/merge.h"
#include "console/recording_file.h"
#include "console/recording_rules.h"
#include "console/station_protocol.h"
#include "map/form_localisation.h"
#include "measures/form_8measures.h"
#include "serial/serial_port.h"
#include "workspace/text_file.h"

namespace {

// The balloon measure window does not hold the frame protocol's channel count yet; a balloon
// frame always carries eight values, so the header names eight channels until it does.
constexpr int kBalloonChannelCount = 8;

using TMode = TRecordingFile::TMode;
using TFile = std::unique_ptr<TRecordingFile>;

// A failing disk would otherwise raise the same box at every tick of the chrono.
bool g_syncFailureShown = false;

TRecordingFile::TClock g_clock = &std::chrono::steady_clock::now;

TFile Open(const std::string& path, TMode mode) {
    return std::make_unique<TRecordingFile>(path, mode, g_clock);
}

void Report(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ReportUnhandledError(e);
    } catch (...) {
        ReportUnhandledError("Erreur inconnue");
    }
}

// Closes file, if any, keeping the first error of a series of closes and going on with the
// next: every file gets its close (and its sync) whatever happened to the one before.
void CloseKeepingError(TFile& file, std::exception_ptr& firstError) {
    if (!file) return;
    try {
        file->Close();
    } catch (...) {
        if (!firstError) firstError = std::current_exception();
    }
    file.reset();
}

// The merged journal of a resumed recording no longer matches its journals until the next
// close rebuilds it. Emptying it is not worth abandoning the start of a flight: when it cannot
// be written, the rebuild at the close reports it.
void EmptyMergedJournal(const std::string& path) {
    try {
        TRecordingFile(path, TMode::Create, g_clock).Close();
    } catch (const EInOutError&) {
    }
}

}  // namespace

void SetRecordingClock(TRecordingFile::TClock clock) {
    g_clock = clock != nullptr ? clock : &std::chrono::steady_clock::now;
}

std::vector<std::string> JournalChannelNames(const std::vector<std::string>& loadedNames,
                                             int count) {
    std::vector<std::string> names;
    for (int k = 1; k <= count; ++k) {
        const auto index = static_cast<std::size_t>(k - 1);
        if (index < loadedNames.size() && !loadedNames[index].empty())
            names.push_back(loadedNames[index]);
        else
            names.push_back("Voie" + std::to_string(k));
    }
    return names;
}

void OpenRecordFiles() {
    TForm_Base& base = *Form_Base;
    // A pause or a stop less than a second ago: its close has not run yet and would close the
    // files opened here. Finish it first.
    if (base.FFilesOpen) CloseRecordFiles();

    const bool useExt = Form_8Measures->FUseExternSerial;
    if (base.FLinkState == lsPaused) {
        const int number = base.FRecordNumber;
        // Append mode refuses a journal that has gone: the start is abandoned rather than
        // begun again in a new, headerless file.
        TFile data =
            Open(RecordFilePath(base.FDataStem, number, kDataJournalExtension), TMode::Append);
        TFile gps = Open(RecordFilePath(base.FMapsStem, number, kGpsTrackExtension), TMode::Append);
        TFile ext;
        if (useExt) {
            // External data switched on during the pause: its log starts now.
            const std::string extPath = RecordFilePath(base.FExtStem, number, kExtDataLogExtension);
            ext = Open(extPath, FileExists(extPath) ? TMode::Append : TMode::Create);
        }
        base.FMergedPath = RecordFilePath(base.FDataGPSStem, number, kDataJournalExtension);
        EmptyMergedJournal(base.FMergedPath);
        base.FDataFile = std::move(data);
        base.FGpsFile = std::move(gps);
        base.FExtDataFile = std::move(ext);
        base.FFilesOpen = true;
    } else {
        // Idle, or a state a test left behind: a new recording. The number is taken only once
        // its files exist, so a failed start leaves it free for the next.
        const int number = base.FRecordNumber + 1;
        TFile data =
            Open(RecordFilePath(base.FDataStem, number, kDataJournalExtension), TMode::Create);
        // The names of the measure window's columns; with no protocol loaded, the eight values
        // of a balloon frame under their default names.
        const int channels = Form_8Measures->FChannelCount > 0 ? Form_8Measures->FChannelCount
                                                               : kBalloonChannelCount;
        data->WriteLine(
            DataJournalHeader(JournalChannelNames(Form_8Measures->ChannelNames(), channels)));
        TFile gps = Open(RecordFilePath(base.FMapsStem, number, kGpsTrackExtension), TMode::Create);
        gps->WriteLine(GpsTrackHeader());
        TFile ext;
        if (useExt)
            ext = Open(RecordFilePath(base.FExtStem, number, kExtDataLogExtension), TMode::Create);
        base.FRecordNumber = number;
        base.FMergedPath = RecordFilePath(base.FDataGPSStem, number, kDataJournalExtension);
        base.FDataFile = std::move(data);
        base.FGpsFile = std::move(gps);
        base.FExtDataFile = std::move(ext);
        base.FFilesOpen = true;
        base.FFramesReceived = 0;
        base.FGpsIndex = 1;
        Form_localisation->StartNewMap();
    }
    base.FLinkState = lsAcquiring;
    g_syncFailureShown = false;
    base.FChronoStart = QDateTime::currentDateTime();
    base.Timer_Chrono->start();
}

void StartBalloonAcquisition() {
    OpenRecordFiles();
    Form_Base->FLinkState = lsAcquiring;
    Pause(200);
    Form_Base->SerialPort->WriteData(StationCommand::StartStream());
}

void CloseRecordFiles() {
    TForm_Base& base = *Form_Base;
    base.Timer_CloseFile->stop();
    if (!base.FFilesOpen) return;
    // Cleared first: whatever fails below, the files are closed and the close is not tried
    // again every second on files already closed.
    base.FFilesOpen = false;

    const std::string dataPath = base.FDataFile ? base.FDataFile->Path() : std::string();
    const std::string gpsPath = base.FGpsFile ? base.FGpsFile->Path() : std::string();
    std::exception_ptr error;
    CloseKeepingError(base.FDataFile, error);
    CloseKeepingError(base.FGpsFile, error);
    CloseKeepingError(base.FExtDataFile, error);

    // A journal that could not be closed cleanly is not merged; the error says why. The merge
    // replaces the merged journal whole or not at all.
    if (!error && !dataPath.empty() && !gpsPath.empty()) {
        const QCursor cursor = base.Image_RecordEnable->cursor();
        base.Image_RecordEnable->setCursor(Qt::WaitCursor);
        try {
            MergeGpsIntoData(dataPath, gpsPath, base.FMergedPath);
        } catch (...) {
            error = std::current_exception();
        }
        base.Image_RecordEnable->setCursor(cursor);
    }
    if (error) Report(error);
}

void SyncRecordFiles() {
    TForm_Base& base = *Form_Base;
    for (TFile* file : {&base.FDataFile, &base.FGpsFile, &base.FExtDataFile}) {
        if (!*file) continue;
        try {
            (*file)->SyncIfDue();
        } catch (...) {
            if (!g_syncFailureShown) {
                g_syncFailureShown = true;
                Report(std::current_exception());
            }
        }
    }
}
