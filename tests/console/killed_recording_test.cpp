// The program killed outright (SIGKILL, a crash, a pulled plug of the laptop's battery) in the
// middle of a recording: every line it had handled is already in the data journal.
//
// The recording runs in a child process: this test binary started again on a disabled test that
// records until it is killed, reporting how many frames it has handled so far.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <string>
#include <vector>

#include "app/call_trace.h"
#include "app/controls.h"
#include "app/forms.h"
#include "app/pause.h"
#include "console/form_base.h"
#include "console/recording_rules.h"
#include "support/link_session.h"
#include "support/wait_until.h"
#include "workspace/text_file.h"

namespace {

// Measures lines only, all good: each line handled is one journal line.
MissionPlan KilledMissionPlan() {
    MissionPlan plan;
    plan.lines = 200000;
    plan.linesPerSecond = 2000;
    plan.withGps = false;
    plan.seed = 7;
    return plan;
}

}  // namespace

// Run by KilledRecording below in a process of its own; never by itself.
TEST(KilledRecordingChild, DISABLED_RecordsUntilKilled) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    StationEmulator& station = session.AddUsbDevice('S', "ST123456");
    ASSERT_TRUE(session.ConnectUsb());
    SetCallObserver(nullptr);
    SetPauseObserver(nullptr);
    station.SetMissionPlan(KilledMissionPlan());
    emit Form_Base->Image_RecordActivate->clicked(Form_Base->Image_RecordActivate);
    std::printf("journal %s001.csv\nhome %s\nmap %s\n", Form_Base->FDataStem.c_str(),
                session.Home().Home().c_str(), session.Map().Root().c_str());
    std::fflush(stdout);
    long long reported = -1;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Reported after the lines were handled, so every frame counted here was written.
        if (Form_Base->FFramesReceived != reported) {
            reported = Form_Base->FFramesReceived;
            std::printf("handled %lld\n", reported);
            std::fflush(stdout);
        }
    }
}

TEST(KilledRecording, LosesNoLineItHadHandled) {
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({"--gtest_also_run_disabled_tests",
                        "--gtest_filter=KilledRecordingChild.DISABLED_RecordsUntilKilled"});
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start();
    ASSERT_TRUE(child.waitForStarted(10000));

    std::string journal, home, map, output;
    long long handled = 0;
    auto readReports = [&] {
        output += child.readAllStandardOutput().toStdString();
        std::size_t end;
        while ((end = output.find('\n')) != std::string::npos) {
            const std::string line = output.substr(0, end);
            output.erase(0, end + 1);
            if (line.rfind("journal ", 0) == 0) journal = line.substr(8);
            if (line.rfind("home ", 0) == 0) home = line.substr(5);
            if (line.rfind("map ", 0) == 0) map = line.substr(4);
            if (line.rfind("handled ", 0) == 0) handled = std::stoll(line.substr(8));
        }
    };
    const bool underWay = WaitUntil(
        [&] {
            child.waitForReadyRead(20);
            readReports();
            return handled >= 500 || child.state() == QProcess::NotRunning;
        },
        60000);
    child.kill();  // SIGKILL: no destructor, no close, no flush of anything
    child.waitForFinished(10000);
    readReports();
    ASSERT_TRUE(underWay) << child.readAllStandardError().toStdString();
    ASSERT_GE(handled, 500) << "the child ended before it was killed";
    ASSERT_FALSE(journal.empty());

    const std::string written = ReadFileBytes(journal);
    // The channel names of the shipped balloon protocol, from the measure window.
    std::string expected =
        "Heure;Temp_Int;Temp_Ext;Pression;Humidite;Lumiere;UV;CO2;Batterie;RSSI\r\n";
    long long expectedLines = 0;
    for (const std::string& line : MissionLines(KilledMissionPlan())) {
        if (expected.size() >= written.size()) break;
        expected += DataJournalLine(line) + "\r\n";
        ++expectedLines;
    }
    // Whole lines, in order, exactly as sent: the kill cut nothing in the middle of a line ...
    EXPECT_EQ(written, expected.substr(0, written.size()));
    EXPECT_EQ(written.size(), expected.size());
    // ... and every line reported as handled before the kill is there.
    EXPECT_GE(expectedLines, handled);
    // The killed child could not clean up after itself.
    for (const std::string& folder : {home, map})
        if (!folder.empty()) QDir(QString::fromStdString(folder)).removeRecursively();
}
