#include "support/rocket_session.h"

#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/controls.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "measures/form_measures_n.h"
#include "serial/serial_layer.h"
#include "serial/serial_port.h"
#include "serial/serial_port_list.h"
#include "settings/form_protocole.h"
#include "support/new_project.h"
#include "support/wait_until.h"
#include "workspace/form_start.h"

RocketSession::RocketSession(int channels, char kind, const std::string& project) {
    FStation = std::make_unique<StationEmulator>(kind, "12345678");
    FMap.AddCp210x("ttyUSB0", FStation->SlavePath());
    FWindows = std::make_unique<AppWindows>();
    TSerialPortList::SetDeviceMapRoot(FMap.Root());

    OpenNewProjectAsUser("Fusee", project);
    if (Form_Start->FProjectName != project) throw std::runtime_error("project not opened");
    // A first launch opens the window 300 pixels wide, below the main window; the user widens
    // it to the size it is laid out for, where every column and settings group shows.
    Form_Measures_n->resize(640, 620);

    Form_protocole->FProtocole.Frame.ChannelCount = channels;
    for (int k = 1; k <= channels; ++k) {
        TChannel& channel = Form_protocole->FChannels[static_cast<std::size_t>(k)];
        channel.Name = "V" + std::to_string(k);
        channel.Format = cfInteger;
    }
    Form_Measures_n->BuildChannelControls();
    Form_Measures_n->BuildCharts();
    // Far above any pause of the emulator's thread on a loaded machine, yet short enough for the
    // many recordings that end with the station falling silent.
    Form_Measures_n->FSilenceTimeoutMs = 2000;
}

RocketSession::~RocketSession() {
    FWindows.reset();
    TSerialPortList::SetDeviceMapRoot("/");
}

void RocketSession::Connect() {
    Form_Base->BitBtn_Connexion->click();
    if (!WaitUntil([] { return Form_Base->FLinkState == lsIdle; }, 60000))
        throw std::runtime_error("not connected");
}

void RocketSession::EnterMission() {
    QTest::mouseClick(Form_Base->Image_PreparationPhase, Qt::LeftButton);
    if (Form_Base->FPhase != mpMission) throw std::runtime_error("mission phase not entered");
}

void RocketSession::UseChannels(int n) {
    Form_Measures_n->TrackBar_Channels->setValue(n);
    emit Form_Measures_n->TrackBar_Channels->sliderReleased();
}

void RocketSession::Record() {
    emit Form_Base->Image_RecordActivate->clicked(Form_Base->Image_RecordActivate);
}

void RocketSession::Pause() {
    emit Form_Base->Image_PauseActivate->clicked(Form_Base->Image_PauseActivate);
}

void RocketSession::Stop() {
    emit Form_Base->Image_StopActivate->clicked(Form_Base->Image_StopActivate);
}

void RocketSession::SettleLink() {
    FStation->WaitForCommand("$#%", 60000);
    // The answer written out by the station, then taken off the line by the program (what is
    // left there would go ahead of the next raw stream).
    FStation->Peer().WaitAllSent(60000);
    RunEventsFor(100);
    const SerialLayer& line = Form_Base->SerialPort->SynSer();
    WaitUntil([&line] { return line.BytesWaiting() == 0; }, 60000);
}

std::vector<QString> RocketSession::DialogTexts() const {
    std::vector<QString> texts;
    for (const TDialogRequest& request : FWindows->Dialogs()) texts.push_back(request.text);
    return texts;
}

std::string RocketSession::RecordPath(int number) const {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", number);
    return Form_Start->FProjectDir + Form_Start->FProjectName + "_Data/" +
           Form_Start->FProjectName + "_Data" + digits + ".bin";
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
