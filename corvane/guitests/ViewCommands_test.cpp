// The view's map and receiver commands on a document with its view and the simulated receiver.
#include "corvane/CorvaneIds.h"
#include "corvane/guitests/HeartbeatFixture.h"

namespace {

// Channel and multiplexer commands reach the receiver only while a pass is received: an idle
// receiver streams the GPS text the tracker lives on.
TEST_F(HeartbeatFixture, ReceiverCommandsOnlyWhileReceiving)
{
    wxCommandEvent command;
    view->OnCH4(command);
    view->OnMuxA(command);
    for (int i = 0; i < 5; ++i)
        sim->Advance(kBlockMs);
    for (const auto& sent : sim->Commands())
        EXPECT_TRUE(sent.byte != '4' && sent.byte != 'A') << sent.byte;
    wxUpdateUIEvent idle(ID_RX_CH1);
    view->OnUpdateCH1(idle);
    EXPECT_FALSE(idle.GetEnabled());

    doc->receiving = true;
    const struct {
        void (XCorvaneView::*handler)(wxCommandEvent&);
        void (XCorvaneView::*update)(wxUpdateUIEvent&);
        char byte;
    } cases[] = {
        {&XCorvaneView::OnCH1, &XCorvaneView::OnUpdateCH1, '0'},
        {&XCorvaneView::OnCH2, &XCorvaneView::OnUpdateCH2, '1'},
        {&XCorvaneView::OnCH3, &XCorvaneView::OnUpdateCH3, '3'},
        {&XCorvaneView::OnCH4, &XCorvaneView::OnUpdateCH4, '4'},
        {&XCorvaneView::OnMuxA, &XCorvaneView::OnUpdateMuxA, 'A'},
        {&XCorvaneView::OnMuxB, &XCorvaneView::OnUpdateMuxB, 'B'},
        {&XCorvaneView::OnMuxBoth, &XCorvaneView::OnUpdateMuxBoth, 'C'},
    };
    for (const auto& c : cases) {
        (view.get()->*c.handler)(command);
        for (int i = 0; i < 3; ++i)
            sim->Advance(kBlockMs);
        ASSERT_FALSE(sim->Commands().empty());
        EXPECT_EQ(sim->Commands().back().byte, c.byte);
        wxUpdateUIEvent update;
        (view.get()->*c.update)(update);
        EXPECT_TRUE(update.GetEnabled()) << c.byte;
    }
    doc->receiving = false;
}

TEST_F(HeartbeatFixture, MapCommandsStepOutlinesToggleZoomAndMute)
{
    wxCommandEvent command;
    const struct {
        bool more;
        int outlines;
    } steps[] = {{true, 4}, {true, 6}, {true, 6}, {false, 4}, {false, 2}, {false, 0}, {false, 0}, {true, 2}};
    for (const auto& s : steps) {
        doc->redraw = false;
        if (s.more)
            view->OnIncrease(command);
        else
            view->OnDecrease(command);
        EXPECT_EQ(view->map.outlineCount, s.outlines);
        EXPECT_TRUE(doc->redraw);
    }
    wxUpdateUIEvent outlines;
    doc->receiving = true;
    view->OnUpdateIncrease(outlines);
    EXPECT_FALSE(outlines.GetEnabled());
    doc->receiving = false;

    for (int scale : {40, 70}) {
        view->OnViewLargescale(command);
        EXPECT_EQ(view->map.mapScale, scale);
        wxUpdateUIEvent zoom;
        view->OnUpdateLargescale(zoom);
        EXPECT_EQ(zoom.GetChecked(), scale == 40);
    }

    EXPECT_TRUE(view->mute);
    for (bool muted : {false, true}) {
        view->OnMute(command);
        wxUpdateUIEvent mute;
        view->OnUpdateMute(mute);
        EXPECT_EQ(mute.GetChecked(), muted);
    }
}

} // namespace
