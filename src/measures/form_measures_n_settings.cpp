// The rocket measure window: its display file, save and cancel, the connection indicators of
// its save button, and the programming of a connected board with the acquisition settings.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>

#include "app/application.h"
#include "app/call_trace.h"
#include "app/colour_dialog.h"
#include "app/controls.h"
#include "app/forms.h"
#include "app/pause.h"
#include "console/console_types.h"
#include "console/form_base.h"
#include "console/station_protocol.h"
#include "measures/colour_text.h"
#include "measures/form_measures_n.h"
#include "measures/measure_look.h"
#include "measures/rocket_display_file.h"
#include "serial/serial_port.h"
#include "settings/form_protocole.h"
#include "settings/form_settings_look.h"
#include "workspace/form_start.h"
#include "workspace/text_file.h"

namespace {

QString ConnectedDeviceHint() {
    // Both captions joined without a blank.
    return Form_Base->Label_DeviceType->text() + Form_Base->Label_DeviceConnected->text();
}

void Send(const std::string& command) {
    Form_Base->SerialPort->WriteData(command);
}

}  // namespace

std::string TForm_Measures_n::DisplayFilePath() const {
    return Form_Start->FProjectDir + Form_Start->FProjectName + ".disp";
}

void TForm_Measures_n::WriteDisplayFile(const std::string& path) {
    TRocketDisplaySettings settings;
    FUseSD = CheckBox_UseSD->isChecked();
    settings.UseSD = FUseSD;
    FUseExternSerial = CheckBox_UseExternSerialData->isChecked();
    settings.UseExternSerial = FUseExternSerial;
    settings.UsedChannelCount = FUsedChannelCount;
    // Every protocol channel gets its two lines; one without a column has an empty name.
    const int channels = std::max(Form_protocole->FProtocole.Frame.ChannelCount, 0);
    for (int k = 1; k <= channels; ++k) {
        const bool column = k <= kMaxColumns && FNameLabels[k];
        settings.Names.push_back(column ? FNameLabels[k]->text().toStdString() : std::string());
        settings.Colours.push_back(k <= 10 ? FDisplay.Titles[static_cast<std::size_t>(k)].Color
                                           : 0u);
    }
    WriteFileAtomically(path, FormatRocketDisplayFile(settings));
}

void TForm_Measures_n::ReadDisplayFile() {
    const std::string path = DisplayFilePath();
    FDisplayFileUnread = false;
    if (FileExists(path)) {
        std::string bytes;
        try {
            bytes = ReadFileBytes(path);
        } catch (const EInOutError& error) {
            // The project goes on loading; what the window shows is not this project's, so its
            // save must not replace the file with it.
            FDisplayFileUnread = true;
            FModified = false;
            measure_look::TellDisplayFileUnread(this, Form_Start->FProjectType == "Fusee",
                                                error.what());
            return;
        }
        const TRocketDisplayRead read = ParseRocketDisplayFile(bytes);
        if (read.HasSD) FUseSD = read.UseSD;
        if (read.HasExternSerial) FUseExternSerial = read.UseExternSerial;
        if (read.HasChannels && !RecordOpen()) {
            // Held within 1 to 8 by the track bar.
            SetTrackBarPosition(read.UsedChannelCount);
            FUsedChannelCount = TrackBar_Channels->value();
        }
        for (const auto& [k, name] : read.Names) {
            if (k < 1 || k > kMaxColumns || !FNameLabels[k] || name.empty()) continue;
            FNameLabels[k]->setText(QString::fromStdString(name));
            if (k <= 10) FDisplay.Titles[static_cast<std::size_t>(k)].Name = name;
        }
        try {
            for (const auto& [k, text] : read.Colours) {
                if (k < 1 || k > 10 || !FColorPanels[k]) continue;
                const unsigned colour = TextToColour(text);
                FDisplay.Titles[static_cast<std::size_t>(k)].Color = colour;
                settings_look::SetPanelColour(FColorPanels[k], ToolkitColour(colour));
            }
        } catch (const EColourConvertError& error) {
            // A text that is no colour ends the reading there and is told; the project load
            // that asked goes on, so its charts, settings and data folder are still set up
            // rather than left to the previous project.
            FModified = false;
            ReportUnhandledError(error);
            return;
        }
    }
    FModified = false;
}

void TForm_Measures_n::BitBtn_SaveClick() {
    // A name still in the editor is saved as Enter would have committed it.
    CommitPendingChannelName();
    FDispFileName = DisplayFilePath();
    if (FDisplayFileUnread && std::filesystem::exists(FDispFileName)) {
        measure_look::TellDisplayFileKept(this, FDispFileName);
        return;
    }
    WriteDisplayFile(FDispFileName);
    FModified = false;
    Label_Message->show();
    if (Form_Base->FDeviceKind == dkBoard) {
        Label_Message->setText(QStringLiteral("Carte et Fichier OK"));
        Send(StationCommand::ChannelCount(FUsedChannelCount, false));
        Send(StationCommand::ExtSerialForward(CheckBox_UseExternSerialData->isChecked()));
        Pause(100);
        Send(StationCommand::SdRecording(CheckBox_UseSD->isChecked()));
    } else {
        Label_Message->setText(QStringLiteral("Fichier OK"));
    }
    Timer_Message->start();
}

void TForm_Measures_n::BitBtn_AnnulerClick() {
    ForgetChannelNameEdit();
    ReadDisplayFile();
    for (int j = 0; j < kPages && j < PageControl_Graphs->count(); ++j) {
        PageControl_Graphs->setTabText(j,
                                       FNameLabels[j + 1] ? FNameLabels[j + 1]->text() : QString());
        PageControl_Graphs->widget(j)->setProperty("Tag", j);
    }
    SetTrackBarPosition(FUsedChannelCount);
    UpdateChannelLayout();
    FModified = false;
    hide();
}

bool TForm_Measures_n::ProgramBoardMeasures(std::string* reason) {
    TraceCall("Form_Measures_n.ProgramBoardMeasures");
    if (FDisplayFileUnread) {
        // The channel count and the SD and external-data settings on show are not this
        // project's.
        if (reason) *reason = measure_look::kDisplayFileUnreadNothingSent;
        return false;
    }
    Send(StationCommand::ModeFusee());
    Pause(300);
    Send(StationCommand::ChannelCount(FUsedChannelCount, true));
    Pause(300);
    Send(StationCommand::SdRecording(CheckBox_UseSD->isChecked()));
    Pause(300);
    Send(StationCommand::SdFileName(Form_Start->FProjectName));
    Pause(300);
    Send(StationCommand::ExtSerialForward(CheckBox_UseExternSerialData->isChecked()));
    return true;
}

// ---- connection indicators

void TForm_Measures_n::FormActivate() {
    TraceCall("Form_Measures_n.FormActivate");
    const int kind = Form_Base->FDeviceKind;
    switch (kind) {
        case dkNone:
            ShowBoardDisconnected();
            ShowStationDisconnected();
            break;
        case dkBoard:
            ShowBoardConnected();
            ShowStationDisconnected();
            break;
        case dkStation:
            ShowBoardDisconnected();
            ShowStationConnected();
            break;
        default:
            // A kind this window does not know leaves the pictures and the save button as they are.
            return;
    }
    measure_look::ShowSaveButton(BitBtn_Save, kind);
}

void TForm_Measures_n::ShowBoardConnected() {
    Image_BoardNoConnected->hide();
    Image_BoardConnected->show();
    Image_BoardToUpdate->hide();
    Image_BoardConnected->setToolTip(ConnectedDeviceHint());
}

void TForm_Measures_n::ShowBoardDisconnected() {
    Image_BoardNoConnected->show();
    Image_BoardConnected->hide();
    Image_BoardToUpdate->hide();
}

void TForm_Measures_n::ShowStationConnected() {
    Image_StationNoConnected->hide();
    Image_StationConnected->show();
    Image_StationToUpdate->hide();
    Image_StationConnected->setToolTip(ConnectedDeviceHint());
}

void TForm_Measures_n::ShowStationDisconnected() {
    Image_StationNoConnected->show();
    Image_StationConnected->hide();
    Image_StationToUpdate->hide();
}
