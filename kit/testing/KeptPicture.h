#pragma once
// Pictures a test keeps for a person to look at: in the folder NIMBRA_TEST_PICTURES names, else in
// TMPDIR, else in /tmp. Keeping one is never the case's concern: a folder that cannot be written
// loses the picture, not the case (the build folder may be another user's or read-only).
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/string.h>
#include <wx/utils.h>

inline wxString KeptPictureFolder()
{
    wxString folder;
    if (wxGetEnv("NIMBRA_TEST_PICTURES", &folder) && !folder.empty())
        return folder;
    if (wxGetEnv("TMPDIR", &folder) && !folder.empty())
        return folder;
    return "/tmp";
}

// Saves the picture as PNG under the name given there; says where, for a failure's message.
inline wxString KeepPicture(const wxImage& image, const wxString& name)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const wxString path = wxFileName(KeptPictureFolder(), name).GetFullPath();
    wxLogNull quiet;
    return image.SaveFile(path, wxBITMAP_TYPE_PNG) ? path : "nowhere: " + path + " could not be written";
}
