#include "kit/HiddenMainFrame.h"

#include "kit/ModalLoops.h"

#include <wx/docview.h>
#include <wx/frame.h>

#include <utility>

void CloseMainFrameWhenNoDocumentLeft(std::function<wxFrame*()> mainFrame,
                                      std::function<wxDocManager*()> manager)
{
    RunWhenNoModalLoop([mainFrame = std::move(mainFrame), manager = std::move(manager)] {
        wxFrame* main = mainFrame ? mainFrame() : nullptr;
        wxDocManager* documents = manager ? manager() : nullptr;
        // Closed already by another window's close of the same turn, it is still there (until the
        // next idle time) but must not be closed again.
        if (WindowStays(main) && documents && documents->GetDocumentsVector().empty())
            main->Close(true);
    });
}
