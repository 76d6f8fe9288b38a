/*
 * Sets up project "Vol" in a temporary home through the shared form globals, and answers colour
 * chooser requests with a stored colour while counting them. The protocol form's channel table is
 * filled in directly, the measure window is loaded in the project-loading order, and the display
 * file is read and written at Vol/Vol.disp. Free helpers fetch the measure window's per-channel
 * controls and turn widget palette colours into the toolkit's integer colours.
 */
#include "balloon_window.h"

#include <QCheckBox>
#include <filesystem>

#include "app/colour_dialog.h"
#include "app/controls.h"
#include "app/forms.h"
#include "measures/form_8measures.h"
#include "settings/form_protocole.h"
#include "settings/protocol_model.h"
#include "workspace/form_start.h"
#include "workspace/text_file.h"

// The folder exists before the form points at it, and the project path ends in a slash so file
// names append to it.
BalloonWindow::BalloonWindow(const std::string& projectType) {
    std::filesystem::create_directories(FHome.ProjectsDir() + "Vol");
    Form_Start->FProjectType = projectType;
    Form_Start->FProjectName = "Vol";
    Form_Start->FProjectDir = FHome.ProjectsDir() + "Vol/";
    SetColourDialogHandler([this](const TColourDialogRequest&) {
        ++FColourRequests;
        return FColour;
    });
}

BalloonWindow::~BalloonWindow() {
    // The handler captures this object, so it must be cleared here or a later colour request would
    // reach a destroyed window.
    SetColourDialogHandler(nullptr);
}

void BalloonWindow::SetProtocol(const std::vector<std::pair<std::string, int>>& channels) {
    // Clearing first drops channels left by a previous call; list entry k fills channel k + 1, so
    // channels are numbered from 1.
    Form_protocole->FChannels = {};
    Form_protocole->FProtocole.Frame.ChannelCount = static_cast<int>(channels.size());
    for (std::size_t k = 0; k < channels.size(); ++k) {
        Form_protocole->FChannels[k + 1].Name = channels[k].first;
        Form_protocole->FChannels[k + 1].Format = channels[k].second;
    }
}

void BalloonWindow::SetMeasureChannels(int n) {
    std::vector<std::pair<std::string, int>> channels;
    for (int k = 1; k <= n; ++k) channels.emplace_back("Voie" + std::to_string(k), cfInteger);
    SetProtocol(channels);
}

void BalloonWindow::Load() {
    Form_8Measures->ResetGraphs();
    // The channel controls read the display file, so it must be written before Load for its names
    // and colours to appear.
    Form_8Measures->BuildChannelControls();
    Form_8Measures->BuildGraphs();
}

std::string BalloonWindow::DisplayFilePath() const {
    return FHome.ProjectsDir() + "Vol/Vol.disp";
}

void BalloonWindow::WriteDisplayFile(const std::string& bytes) {
    WriteFileAtomically(DisplayFilePath(), bytes);
}

std::string BalloonWindow::DisplayFileBytes() const {
    return ReadFileBytes(DisplayFilePath());
}

TLabel* NameLabel(int k) {
    // k indexes the built controls directly and must lie within those the last Load built.
    return Form_8Measures->FNameLabels[static_cast<std::size_t>(k)];
}

TPanel* Swatch(int k) {
    return Form_8Measures->FColorPanels[static_cast<std::size_t>(k)];
}

QCheckBox* GraphCheck(int k) {
    return Form_8Measures->FGraphChecks[static_cast<std::size_t>(k)];
}

unsigned PanelColour(const QWidget* panel) {
    return ToolkitValue(panel->palette().color(QPalette::Window));
}

unsigned TextColour(const QWidget* label) {
    return ToolkitValue(label->palette().color(QPalette::WindowText));
}
