// The old-picture clean-out of the File menu, whether or not a picture is open.
#include "nimbra/CHose.h"
#include "nimbra/xnimbraApp.h"

void xnimbraApp::OnFileCleanoutoldfiles(wxCommandEvent&)
{
    CleanOutOldPicturesCommand(GetMainFrame(), services.pictureFolder);
}
