// A file that is no picture, then a good picture: the refused one leaves no window, no document
// and no state behind, and the good one's window works as it does on its own.
#include "PictureWindow_testutil.h"

#include "nimbra/NimbraIds.h"

#include <wx/ffile.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class PictureReopenTest : public PictureWindowTest {
protected:
    // The check marks and enabled states of the picture window's commands.
    static std::vector<std::pair<bool, bool>> States(xnimbraDoc* doc)
    {
        std::vector<std::pair<bool, bool>> states;
        for (int id : {ID_VIEW_PIXEL_ZOOM, ID_VIEW_CONTOURS, ID_VIEW_PASS_DETAILS, ID_EDIT_UNDO,
                       ID_IMAGE_ZOOM_IN, ID_IMAGE_UNDO_ALL, ID_OUTLINE_LEFT, ID_CHANNEL_GRAPH,
                       ID_CHANNEL_TEMPERATURE, ID_CHANNEL_WIDE_ENHANCE, ID_GRIB_NEXT})
            states.push_back(Checked(doc, id));
        return states;
    }
};

TEST_F(PictureReopenTest, AGoodPictureAfterABadOneWorksAsOnItsOwn)
{
    xnimbraDoc* alone = Open("alone.dib");
    ASSERT_NE(alone, nullptr);
    const std::vector<std::pair<bool, bool>> expected = States(alone);
    ASSERT_TRUE(manager->CloseDocument(alone, true));
    guitest::FlushEvents();
    ASSERT_TRUE(manager->GetDocumentsVector().empty());

    const std::string notes = (root / "notes.dib").string();
    {
        wxFFile text(notes, "w");
        ASSERT_TRUE(text.IsOpened() && text.Write("Passage notes: leave Horta on Monday.\n"));
    }
    messages.Clear();
    EXPECT_EQ(manager->CreateDocument(notes, wxDOC_SILENT), nullptr);
    guitest::FlushEvents();
    EXPECT_GE(messages.Count(), 1u) << "the refusal is told";
    EXPECT_TRUE(manager->GetDocumentsVector().empty());
    EXPECT_EQ(manager->GetCurrentView(), nullptr);

    messages.Clear();
    xnimbraDoc* good = Open("good.dib");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(messages.Count(), 0u);
    ASSERT_EQ(manager->GetDocumentsVector().size(), 1u);
    EXPECT_EQ(manager->GetCurrentView(), ViewOf(good));
    EXPECT_EQ(States(good), expected);
    EXPECT_EQ(ViewOf(good)->childFrame->GetTitle(), good->model.fileName);

    // Refused beside an open picture: that one stays, and its window works as before.
    EXPECT_EQ(manager->CreateDocument(notes, wxDOC_SILENT), nullptr);
    guitest::FlushEvents();
    ASSERT_EQ(manager->GetDocumentsVector().size(), 1u);
    EXPECT_EQ(manager->GetDocumentsVector().front(), good);
    EXPECT_EQ(States(good), expected);
    xnimbraDoc* next = Open("next.dib");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(States(next), expected);
}

} // namespace
