// The main window: recording controls and mission statistics.

#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <exception>
#include <initializer_list>
#include <optional>

#include "app/call_trace.h"
#include "app/controls.h"
#include "app/dialogs.h"
#include "app/forms.h"
#include "app/pause.h"
#include "console/form_base.h"
#include "console/form_base_helpers.h"
#include "console/led_meter.h"
#include "console/mission_lines.h"
#include "console/recording.h"
#include "console/recording_file.h"
#include "console/recording_rules.h"
#include "console/settings_ini.h"
#include "map/form_localisation.h"
#include "measures/form_8measures.h"
#include "measures/form_calibration.h"
#include "measures/form_measures_n.h"
#include "serial/serial_port.h"
#include "serial/serial_port_list.h"
#include "settings/form_gsm.h"
#include "settings/form_protocole.h"
#include "settings/form_radio.h"
#include "settings/form_update.h"
#include "workspace/form_projet.h"
#include "workspace/form_start.h"
#include "workspace/text_file.h"
#include "workspace/text_helpers.h"

using form_base_detail::Q;

// ---- recording controls

namespace {

// Bytes of the rocket sample buffer, and how full it may get before the record is stopped.
constexpr int kSampleBufferSize = 10000000;
constexpr int kSampleBufferLimit = 9995000;

constexpr int kRateWindow = 60;

}  // namespace

bool TForm_Base::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Enter && type != QEvent::MouseMove)
        return QWidget::eventFilter(watched, event);
    const bool enter = type == QEvent::Enter;
    if (watched == Image_RecordEnable)
        enter ? Image_RecordEnableMouseEnter() : Image_RecordEnableMouseMove();
    else if (watched == Image_PauseEnable)
        enter ? Image_PauseEnableMouseEnter() : Image_PauseEnableMouseMove();
    else if (watched == Image_StopEnable)
        enter ? Image_StopEnableMouseEnter() : Image_StopEnableMouseMove();
    else if (watched == Panel_Sequence && !enter)
        Panel_SequenceMouseMove();
    // A move over a picture is the picture's alone; letting it reach the panel would put the
    // idle picture back under the mouse at once.
    return !enter && watched != Panel_Sequence && watched->parent() == Panel_Sequence;
}

void TForm_Base::Image_RecordEnableMouseEnter() {
    Image_RecordEnable->hide();
    Image_RecordActivate->show();
}

void TForm_Base::Image_RecordEnableMouseMove() {
    Image_RecordEnableMouseEnter();
}

void TForm_Base::Image_PauseEnableMouseEnter() {
    Image_PauseEnable->hide();
    Image_PauseActivate->show();
}

void TForm_Base::Image_PauseEnableMouseMove() {
    Image_PauseEnableMouseEnter();
}

void TForm_Base::Image_StopEnableMouseEnter() {
    Image_StopEnable->hide();
    Image_StopActivate->show();
}

void TForm_Base::Image_StopEnableMouseMove() {
    Image_StopEnableMouseEnter();
}

void TForm_Base::Panel_SequenceMouseMove() {
    if (!Image_RecordActivate->isHidden()) Image_RecordEnable->show();
    if (!Image_PauseActivate->isHidden()) Image_PauseEnable->show();
    if (!Image_StopActivate->isHidden()) Image_StopEnable->show();
}

void TForm_Base::ShowRecordingLook() {
    Image_RecordEnable->hide();
    Image_RecordActivate->hide();
    for (TImage* image :
         {Image_PauseEnable, Image_PauseActivate, Image_StopEnable, Image_StopActivate})
        image->show();
}

void TForm_Base::ShowReadyLook() {
    // With no device linked there is nothing to record: the record place stays greyed.
    Image_RecordEnable->setVisible(RecordOffered());
    Image_RecordActivate->setVisible(RecordOffered());
    for (TImage* image :
         {Image_PauseEnable, Image_PauseActivate, Image_StopEnable, Image_StopActivate})
        image->hide();
    Image_RecordActivate->setToolTip("Enregistrer");
}

bool TForm_Base::RecordingLookShown() const {
    // The pause place is active only while recording; paused and ready leave it greyed.
    return !Image_PauseActivate->isHidden();
}

bool TForm_Base::StopOffered() const {
    // Shown from the start of a recording until its stop, pauses included.
    return !Image_StopActivate->isHidden();
}

std::array<TImage*, 9> TForm_Base::RecordingPictures() const {
    return {Image_RecordDisable, Image_RecordActivate, Image_RecordEnable,
            Image_PauseDisable,  Image_PauseActivate,  Image_PauseEnable,
            Image_StopDisable,   Image_StopActivate,   Image_StopEnable};
}

TForm_Base::TBarLook TForm_Base::SaveBarLook() const {
    TBarLook look;
    const auto pictures = RecordingPictures();
    for (std::size_t k = 0; k < pictures.size(); ++k)
        look.picturesHidden[k] = pictures[k]->isHidden();
    look.recordHint = Image_RecordActivate->toolTip();
    look.bluetooth = BitBtn_Bluetooth->isEnabled();
    look.connexion = BitBtn_Connexion->isEnabled();
    look.missionPhase = Image_MissionPhase->isEnabled();
    look.updateDevice = SpeedButton_UpdateDevice->isEnabled();
    look.rssiRequest = Button_RSSIRequest->isEnabled();
    look.testMap = Form_localisation->GroupBox_TestMap->isEnabled();
    look.linkState = FLinkState;
    return look;
}

void TForm_Base::RestoreBarLook(const TBarLook& look) {
    const auto pictures = RecordingPictures();
    for (std::size_t k = 0; k < pictures.size(); ++k)
        pictures[k]->setHidden(look.picturesHidden[k]);
    Image_RecordActivate->setToolTip(look.recordHint);
    BitBtn_Bluetooth->setEnabled(look.bluetooth);
    BitBtn_Connexion->setEnabled(look.connexion);
    Image_MissionPhase->setEnabled(look.missionPhase);
    SpeedButton_UpdateDevice->setEnabled(look.updateDevice);
    Button_RSSIRequest->setEnabled(look.rssiRequest);
    Form_localisation->GroupBox_TestMap->setEnabled(look.testMap);
    FLinkState = look.linkState;
}

void TForm_Base::CheckRocketRecordWritable() const {
    // A new record takes the next number; a resumed one goes on in its own file.
    const std::string path =
        FRocketRecState == lsPaused && !Form_Measures_n->FRecordFileName.empty()
            ? Form_Measures_n->FRecordFileName
            : RecordFilePath(FDataStem, FRecordNumber + 1, ".bin");
    CheckRecordFileCreatable(path);
}

void TForm_Base::Image_RecordActivateClick() {
    if (FRocketAcquisitionRunning) {
        FRocketRestartPending = true;
        return;
    }
    do {
        FRocketRestartPending = false;
        const TBarLook before = SaveBarLook();
        ShowRecordingLook();
        if (FLinkMedium == lmBluetooth)
            BitBtn_Bluetooth->setEnabled(false);
        else if (FLinkMedium == lmUSB)
            BitBtn_Connexion->setEnabled(false);
        Image_MissionPhase->setEnabled(false);
        SpeedButton_UpdateDevice->setEnabled(false);
        Button_RSSIRequest->setEnabled(false);
        Form_localisation->GroupBox_TestMap->setEnabled(false);

        const std::string& type = Form_Start->FProjectType;
        // A balloon recording paused, or interrupted by a lost link, goes on in its own files.
        const bool resuming = type == "Ballon" && (FResumeAfterLinkLost || FLinkState == lsPaused);
        // Files that cannot be created start nothing: the bar is put back as it was, nothing
        // is sent to the station, and the user is told that nothing is being recorded.
        try {
            if (type == "Ballon") {
                Form_8Measures->ApplyChannelColors();
                // Interrupted by a lost link, the recording resumes as after a pause.
                if (FResumeAfterLinkLost) FLinkState = lsPaused;
                StartBalloonAcquisition();
                FResumeAfterLinkLost = false;
            } else if (type == "Fusee") {
                CheckRocketRecordWritable();
            }
        } catch (const EInOutError& error) {
            RestoreBarLook(before);
            QString message = Q(error.what());
            // Files moved away or deleted will not come back by clicking again: leave that
            // recording and say so, rather than fail the same way at every click.
            if (resuming) {
                ForgetResumedRecording();
                message += QString::fromUtf8(
                    "\r\nL'enregistrement interrompu ne peut pas reprendre : le prochain clic "
                    "sur Enregistrer démarrera un nouvel enregistrement.");
            }
            ShowMessage(message + QString::fromUtf8("\r\nL'enregistrement n'a pas démarré."), this);
            return;
        }
        if (type == "Fusee") {
            Form_Measures_n->ApplyChannelColors();
            // RunAcquisition returns only when the acquisition has ended.
            FRocketAcquisitionRunning = true;
            try {
                Form_Measures_n->RunAcquisition();
            } catch (...) {
                FRocketAcquisitionRunning = false;
                FRocketRestartPending = false;
                throw;
            }
            FRocketAcquisitionRunning = false;
        }
    } while (FRocketRestartPending);
}

void TForm_Base::ForgetResumedRecording() {
    Image_StopActivateClick();
    // A stop leaves a paused recording paused; this one cannot go on.
    if (FLinkState == lsPaused) FLinkState = lsIdle;
}

void TForm_Base::Image_PauseActivateClick() {
    Image_RecordEnable->setVisible(RecordOffered());
    Image_RecordActivate->setVisible(RecordOffered());
    Image_PauseEnable->hide();
    Image_PauseActivate->hide();
    Image_RecordActivate->setToolTip("Reprise enregistrement");
    const std::string& type = Form_Start->FProjectType;
    if (type == "Ballon" && FFilesOpen) {
        FLinkState = lsPaused;
        FAcquiring = false;
        Timer_CloseFile->start();
    } else if (type == "Fusee") {
        FAcquiring = false;
        FRocketRecState = 6;
    }
}

void TForm_Base::Image_PauseEnableClick() {
    if (Image_RecordEnable->isHidden()) {
        Image_PauseActivate->show();
        Image_PauseEnable->hide();
        Image_RecordEnable->hide();
        Image_RecordActivate->setVisible(RecordOffered());
        Image_RecordDisable->hide();
    }
    if (FFilesOpen) {
        FLinkState = lsPaused;
        Timer_CloseFile->start();
    }
    Timer_Chrono->stop();
}

void TForm_Base::Image_StopActivateClick() {
    // A recording that a lost link interrupted ends here: after the next connection, record
    // starts the next number.
    FResumeAfterLinkLost = false;
    Timer_Chrono->stop();
    Timer_StatisticsModCONT->stop();
    const std::string& type = Form_Start->FProjectType;
    if (type == "Fusee") {
        FAcquiring = false;
        Form_Measures_n->SaveRecordFile();
        FRocketRecState = 7;
    } else if (type == "Ballon" && FLinkState == lsAcquiring) {
        FAcquiring = false;
        FLinkState = lsIdle;
        Timer_CloseFile->start();
        SpeedButton_UpdateDevice->setEnabled(true);
    }
    ShowReadyLook();
    if (FLinkMedium == lmBluetooth)
        BitBtn_Bluetooth->setEnabled(true);
    else if (FLinkMedium == lmUSB)
        BitBtn_Connexion->setEnabled(true);
    Image_MissionPhase->setEnabled(true);
    SpeedButton_UpdateDevice->setEnabled(true);
    Form_localisation->GroupBox_TestMap->setEnabled(true);
}

void TForm_Base::Timer_CloseFileTimer() {
    Timer_CloseFile->stop();
    CloseRecordFiles();
}

// ---- mission statistics

void TForm_Base::UpdateReceptionRate() {
    Label_TramesRecues->setText(QString::number(FFramesReceived));
    FRateIndex = FRateIndex >= kRateWindow ? 1 : FRateIndex + 1;
    FRateRing[FRateIndex] = FGoodFrame ? 1 : 0;
    FGoodFrame = false;
    if (FChronoSeconds < kRateWindow) {
        Label_FramesRateValue->setText("-----");
        return;
    }
    int good = 0;
    for (int slot = 1; slot <= kRateWindow; ++slot) good += FRateRing[slot];
    FRate = static_cast<double>(good) / kRateWindow;
    Label_FramesRateValue->setText(QLocale().toString(100 * FRate, 'f', 2));
}

void TForm_Base::Timer_ChronoTimer() {
    const qint64 elapsed =
        FChronoStart.isValid() ? FChronoStart.secsTo(QDateTime::currentDateTime()) : 0;
    constexpr qint64 kDay = 24 * 60 * 60;
    Label_Chrono->setText(Q(FormatDuration((elapsed % kDay + kDay) % kDay, 0)));
    ++FChronoSeconds;
    // A quiet second still ends with the last lines on the disk.
    SyncRecordFiles();
}

void TForm_Base::Button_ChronoResetClick() {
    FChronoSeconds = 0;
    FChronoStart = QDateTime::currentDateTime();
    FRateIndex = 1;
    Label_FramesRateValue->setText("-----");
}

void TForm_Base::Button_RSSIRequestClick() {
    FLinkState = lsWaitRssi;
    try {
        SerialPort->WriteData(StationCommand::RssiRequest());
    } catch (const std::exception&) {
        // The state waits for an answer all the same; the next request tries again.
    }
}

void TForm_Base::ShowRSSI(const std::string& text) {
    TraceCall("ShowRSSI");
    const std::string digits = StripLeadingZeros(text);
    Label_RSSI->setText(QStringLiteral("-") + Q(digits) + QStringLiteral("dBm"));
    if (long long level = 0; TryReadInteger(digits, level))
        LEDMeter->SetPosition(static_cast<int>(level));
}

void TForm_Base::Timer_NodalSMSTimer() {
    if (FSmsDialog) FSmsDialog->close();
}

void TForm_Base::Timer_StatisticsModCONTTimer() {
    Label_TramesRecues->setText(QString::number(FFramesReceived));
    const long long stored = Form_Measures_n->FBufferIndex;
    ColorProgress_Memory->setValue(static_cast<int>(kSampleBufferSize - stored));
    ++FChronoSeconds;
    Label_Chrono->setText(Q(FormatDuration(FChronoSeconds, 0)));
    if (stored < kSampleBufferLimit) return;
    StopAtMemoryLimit();
}

void TForm_Base::StopAtMemoryLimit() {
    Image_StopActivateClick();
    ShowMessage(QString::fromUtf8("Fin mémoire des données atteinte.\r\nEnregistrement arrêté "
                                  "automatiquement.\r\nFichier de données fermé."),
                this);
    // Called from inside the running acquisition, this start waits for it to return.
    Image_RecordActivateClick();
}
