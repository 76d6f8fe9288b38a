// The balloon measure window: reading and writing the display file, save and cancel, and the
// programming of the board's measure settings.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <array>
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
#include "measures/form_8measures.h"
#include "measures/measure_look.h"
#include "serial/serial_port.h"
#include "serial/serial_port_list.h"
#include "settings/form_protocole.h"
#include "workspace/form_start.h"
#include "workspace/text_file.h"
#include "workspace/text_helpers.h"

namespace {

void SetPanelColour(QWidget* panel, unsigned colour) {
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, ToolkitColour(colour));
    panel->setPalette(palette);
}

}  // namespace

std::string TForm_8Measures::DisplayFilePath() const {
    return Form_Start->FProjectDir + Form_Start->FProjectName + ".disp";
}

void TForm_8Measures::ReadDisplayFile() {
    const std::string path = DisplayFilePath();
    FDisplayFileUnread = false;
    if (!FileExists(path)) {
        FModified = false;
        return;
    }
    std::string bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const EInOutError& error) {
        // The project goes on loading; what the window shows is not this project's.
        FDisplayFileUnread = true;
        FModified = false;
        // The rocket window tells it for a rocket project.
        measure_look::TellDisplayFileUnread(this, Form_Start->FProjectType != "Fusee",
                                            error.what());
        return;
    }
    ApplyDisplayFile(ReadDisplayFileText(bytes));
}

void TForm_8Measures::ApplyDisplayFile(const TDisplayFileRead& read) {
    if (read.PeriodItem) {
        ComboBox_Recurrence->setCurrentIndex(*read.PeriodItem);
        ComboBox_RecurrenceChange();
    }
    // The boxes take the file's settings without their handlers, which are the user's choices
    // (they would also reset the redirection and the period just read).
    if (read.UseSD) {
        FUseSD = *read.UseSD;
        SetBoxQuietly(CheckBox_UseSD, FUseSD);
    }
    if (read.UseExternSerial) {
        FUseExternSerial = *read.UseExternSerial;
        SetBoxQuietly(CheckBox_UseExternSerialData, FUseExternSerial);
        ShowExternUse(FUseExternSerial);
    }
    if (read.ExternPortName) {
        FExternPortName = *read.ExternPortName;
        const bool redirected = FExternPortName != "COM---";
        SetBoxQuietly(CheckBox_Redirection, redirected);
        ShowRedirectionPort(redirected);
        if (redirected) SerialPortList_Ext->SetText(QString::fromStdString(FExternPortName));
    }
    for (const auto& [k, name] : read.Names) {
        // A channel without a column has nowhere to show its name.
        if (!HasColumn(k)) continue;
        FNameLabels[k]->setText(QString::fromStdString(name));
        FDisplay.Titles[k].Name = name;
    }
    for (const auto& [k, colour] : read.Colours) {
        FDisplay.Titles[k].Color = colour;
        if (HasColumn(k)) SetPanelColour(FColorPanels[k], colour);
    }
    if (read.GraphCount) FFileGraphCount = std::max(0, *read.GraphCount);
    for (const TDisplayFileRead::TCurve& curve : read.Curves) {
        // Beyond ten graphs, or a channel without a column: nothing the window can draw.
        if (curve.Graph > kMaxGraphs) continue;
        FGraphChannels[curve.Graph][curve.Curve - 1] = HasColumn(curve.Channel) ? curve.Channel : 0;
    }
    FModified = false;
    if (!read.Error.empty()) ReportUnhandledError(read.Error);
}

void TForm_8Measures::WriteDisplayFile(const std::string& path) {
    TDisplayFileContent content;
    content.PeriodText = Edit_Recurrence->text().toStdString();
    content.UseSD = CheckBox_UseSD->isChecked();
    content.UseExternSerial = CheckBox_UseExternSerialData->isChecked();
    std::string port = "COM---";
    if (CheckBox_Redirection->isChecked()) {
        port = SerialPortList_Ext->Text().toStdString();
        if (port.empty()) port = "COM---";
    }
    content.ExternPortName = port;
    const int channels = Form_protocole->FProtocole.Frame.ChannelCount;
    for (int k = 1; k <= channels; ++k) {
        content.Names.push_back(ChannelName(k));
        content.Colours.push_back(k <= kMaxColumns ? FDisplay.Titles[k].Color : 0);
    }
    for (int g = 1; g < FCreatePageIndex && g <= kMaxGraphs; ++g)
        content.Graphs.push_back(FGraphChannels[g]);

    WriteFileAtomically(path, DisplayFileText(content));
    FUseSD = content.UseSD;
    FUseExternSerial = content.UseExternSerial;
    FExternPortName = port;
}

void TForm_8Measures::BitBtn_SaveClick() {
    // A name still in the editor is part of what the user saves.
    CommitNameEditor();
    FDispFileName = DisplayFilePath();
    if (FDisplayFileUnread && std::filesystem::exists(FDispFileName)) {
        measure_look::TellDisplayFileKept(this, FDispFileName);
        return;
    }
    try {
        WriteDisplayFile(FDispFileName);
    } catch (const EInOutError& error) {
        // Nothing is sent and the window stays modified.
        ReportUnhandledError(error);
        return;
    }
    FModified = false;
    Label_Message->show();
    if (Form_Base->FDeviceKind == dkBoard) {
        Label_Message->setText(QStringLiteral("Carte et Fichier OK"));
        TSerialPort* link = Form_Base->SerialPort;
        if (Form_Start->FProjectType == "Pludo2") {
            long long period = 0;
            if (!TryReadInteger(Edit_Recurrence->text().toStdString(), period)) period = 600;
            // The board measures no more often than every ten minutes.
            if (period < 600) Edit_Recurrence->setText(QStringLiteral("600"));
            link->WriteData(StationCommand::MeasurePeriod(Edit_Recurrence->text().toStdString()));
            Pause(100);
            std::array<std::string, 8> names;
            for (int k = 1; k <= 8; ++k) names[k - 1] = ChannelName(k);
            link->WriteData(StationCommand::ChannelNames(names));
            Pause(100);
        }
        FUseExternSerial = CheckBox_UseExternSerialData->isChecked();
        link->WriteData(StationCommand::ExtSerialForward(FUseExternSerial));
        Pause(100);
        FUseSD = CheckBox_UseSD->isChecked();
        link->WriteData(StationCommand::SdRecording(FUseSD));
    } else {
        Label_Message->setText(QStringLiteral("Fichier OK"));
    }
    Timer_Message->start();

    // The window shows what the file now holds, whatever was sent.
    ReadDisplayFile();
    ResetGraphs();
    BuildChannelControls();
    BuildGraphs();
}

void TForm_8Measures::BitBtn_AnnulerClick() {
    ResetGraphs();
    BuildChannelControls();
    BuildGraphs();
    FModified = false;
    hide();
}

bool TForm_8Measures::ProgramBoardMeasures(std::string* reason) {
    TraceCall("Form_8Measures.ProgramBoardMeasures");
    if (FDisplayFileUnread) {
        // The SD, external-data and period settings on show are not this project's.
        if (reason) *reason = measure_look::kDisplayFileUnreadNothingSent;
        return false;
    }
    TSerialPort* link = Form_Base->SerialPort;
    const std::string& type = Form_Start->FProjectType;
    Pause(500);
    if (type == "Ballon") {
        link->WriteData(StationCommand::ModeBallon());
    } else if (type == "Pludo2") {
        link->WriteData(StationCommand::ModePludo2());
    }
    Pause(300);
    link->WriteData(StationCommand::SdRecording(FUseSD));
    Pause(300);
    link->WriteData(StationCommand::SdFileName(Form_Start->FProjectName));
    Pause(300);
    link->WriteData(StationCommand::ExtSerialForward(FUseExternSerial));
    Pause(300);
    if (type == "Pludo2") {
        link->WriteData(StationCommand::MeasurePeriod(Edit_Recurrence->text().toStdString()));
        Pause(300);
        std::array<std::string, 8> names;
        for (int k = 1; k <= 8; ++k) names[k - 1] = ChannelName(k);
        link->WriteData(StationCommand::ChannelNames(names));
    }
    return true;
}
