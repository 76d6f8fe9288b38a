// A whole balloon mission through the real serial component and the station emulator: what the
// station passed on must be in the recording files, byte for byte, across a pause and a resume.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/call_trace.h"
#include "app/controls.h"
#include "app/forms.h"
#include "app/pause.h"
#include "console/form_base.h"
#include "measures/form_8measures.h"
#include "support/expected_recording.h"
#include "support/link_session.h"
#include "support/merge_reference.h"
#include "workspace/text_file.h"

namespace {

void Click(TImage* picture) {
    emit picture->clicked(picture);
}

// Streams one plan and waits until the program has read every byte of it.
std::vector<std::string> Stream(LinkSession& session, StationEmulator& station,
                                const MissionPlan& plan, TImage* startPicture) {
    station.SetMissionPlan(plan);
    const unsigned long long before = session.Consumed();
    Click(startPicture);
    EXPECT_TRUE(station.WaitMissionSent(20000));
    const std::vector<std::string> sent = station.SentMissionLines();
    EXPECT_TRUE(session.WaitForConsumed(before, LinkBytes(sent), 20000));
    return sent;
}

}  // namespace

TEST(WholeMission, RecordPauseResumeStopKeepsEveryGoodLineTheStationSent) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    StationEmulator& station = session.AddUsbDevice('S', "ST123456");
    ASSERT_TRUE(session.ConnectUsb());
    Form_8Measures->FUseExternSerial = true;
    // The session's log settles the link at every traced call; a stream is read at its pace.
    SetCallObserver(nullptr);
    SetPauseObserver(nullptr);

    MissionPlan plan;
    plan.lines = 250;
    plan.linesPerSecond = 1000;
    plan.badEvery = 9;
    plan.withSms = true;
    plan.withExt = true;
    plan.seed = 11;
    TExpectedRecording expected;
    expected.Add(Stream(session, station, plan, Form_Base->Image_RecordActivate));

    Click(Form_Base->Image_PauseActivate);
    ASSERT_EQ(Form_Base->FLinkState, lsPaused);
    Form_Base->Timer_CloseFileTimer();
    ASSERT_FALSE(Form_Base->FFilesOpen);

    plan.seed = 12;  // the second half of the flight
    expected.Add(Stream(session, station, plan, Form_Base->Image_RecordActivate));
    ASSERT_EQ(Form_Base->FRecordNumber, 1);  // resumed, not renumbered
    Click(Form_Base->Image_StopActivate);
    Form_Base->Timer_CloseFileTimer();

    EXPECT_EQ(ReadFileBytes(Form_Base->FDataStem + "001.csv"), expected.data);
    EXPECT_EQ(ReadFileBytes(Form_Base->FMapsStem + "001.txt"), expected.gps);
    EXPECT_EQ(ReadFileBytes(Form_Base->FExtStem + "001.dat"), expected.ext);
    EXPECT_EQ(ReadFileBytes(Form_Base->FDataGPSStem + "001.csv"),
              ReferenceMergedJournal(expected.data, expected.gps));
    EXPECT_EQ(Form_Base->FFramesReceived, expected.goodFrames);
    EXPECT_FALSE(expected.ext.empty());
    EXPECT_TRUE(session.Dialogs().empty());
}
