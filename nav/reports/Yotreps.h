#pragma once
// The table of vessel position reports read from a YOTREPS report text (track files, .trk).
#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

class CYotreps {
public:
    static constexpr int maxRows = 4000;

    CYotreps();
    virtual ~CYotreps();

    // Keeps the text and fills the rows from index 0; count becomes the number of rows read.
    void ParseData(wxString text);

    wxString text; // the whole report text last parsed
    int count;     // rows in use

    // Work texts: the line being read and the columns cut from it (blanks kept, CR dropped).
    wxString line;
    wxString dateText;
    wxString timeText;
    wxString positionText;
    wxString courseText;
    wxString speedText;

    // One entry per row; maxRows entries each, held on the heap.
    std::vector<wxString> ident;  // exactly the characters between the bars
    std::vector<double> lat;      // degrees, south negative
    std::vector<double> lon;      // degrees, west negative
    std::vector<wxDateTime> time; // local time; invalid when the row's date or time is impossible
    std::vector<double> course;   // degrees
    std::vector<double> speed;    // knots
};
