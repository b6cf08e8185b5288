#include "nimbra/ToolBox.h"

#include "nimbra/NimbraMenus.h"

#include "nimbra/NimbraIds.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/display.h>
#include <wx/docview.h>
#include <wx/image.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(PaletteStatusBar, wxStatusBar)
    EVT_SIZE(PaletteStatusBar::OnSize)
    EVT_COMMAND_SCROLL(wxID_ANY, PaletteStatusBar::OnSlider)
    EVT_BUTTON(wxID_ANY, PaletteStatusBar::OnButton)
wxEND_EVENT_TABLE()

namespace {

constexpr int kStripWidth = 256;
constexpr int kStripHeight = 17;
const wxSize kToolBoxSize(620, 80);

// The main frame the tool box was built under; empty once it is gone, so that idle time after the
// main frame's end reaches nothing.
wxWeakRef<wxWindow>& Owner()
{
    static wxWeakRef<wxWindow> owner;
    return owner;
}

void OnAppIdle(wxIdleEvent& event)
{
    RelaySliderMoves(Owner().get());
    event.Skip();
}

// The current document's picture window; null when there is none.
wxFrame* CurrentPictureWindow()
{
    const wxDocManager* manager = wxDocManager::GetDocumentManager();
    const wxView* view = manager ? manager->GetCurrentView() : nullptr;
    return view ? dynamic_cast<wxFrame*>(view->GetFrame()) : nullptr;
}

void OnToolBoxCommand(wxCommandEvent&)
{
    CToolBoxFrame* box = ToolBoxOf();
    if (!box)
        return;
    if (box->IsShown())
        box->Hide();
    else
        box->ShowFor(CurrentPictureWindow());
}

void OnToolBoxUpdate(wxUpdateUIEvent& event)
{
    const wxDocManager* manager = wxDocManager::GetDocumentManager();
    event.Enable(manager && manager->GetCurrentDocument());
    const CToolBoxFrame* box = ToolBoxOf();
    event.Check(box && box->IsShown());
}

template <class Bar>
Bar* BarOf(wxWindow* mainFrame)
{
    CToolBoxFrame* box = ToolBoxOf(mainFrame);
    return box ? dynamic_cast<Bar*>(box->GetStatusBar()) : nullptr;
}

} // namespace

PaletteStatusBar::PaletteStatusBar(wxWindow* parent, const PaletteBarLayout& layout, int theMovedEventId)
    : wxStatusBar(parent, wxID_ANY, wxSTB_SIZEGRIP), movedEventId(theMovedEventId)
{
    const int widths[] = {-1};
    SetFieldsCount(1, widths);
    paletteImage = std::make_unique<wxImage>(kStripWidth, kStripHeight, true);
    for (int y = 0; y < kStripHeight; ++y)
        for (int x = 0; x < kStripWidth; ++x)
            paletteImage->SetRGB(x, y, x, x, x);
    paletteBitmap = wxBitmap(*paletteImage);
    slider = new wxSlider(this, wxID_ANY, 127, 0, 255, layout.sliderPos, layout.sliderSize, wxSL_HORIZONTAL,
                          wxDefaultValidator, "");
    temperatureText = new wxTextCtrl(this, wxID_ANY, "-- C", layout.textPos, layout.textSize, wxTE_READONLY,
                                     wxDefaultValidator, "");
    paletteButton = new wxBitmapButton(this, wxID_ANY, paletteBitmap, layout.stripPos,
                                       wxSize(kStripWidth, kStripHeight), wxBU_EXACTFIT);
    slider->SetLineSize(1);
    slider->SetPageSize(1);
    // GTK draws a slider no lower than its theme asks (lower, it is squashed and GTK warns): the
    // given height is the least, and the bar grows to hold the slider.
    const int sliderHeight = std::max(layout.sliderSize.y, slider->GetBestSize().y);
    slider->SetSize(layout.sliderSize.x, sliderHeight);
    SetMinHeight(layout.sliderPos.y + sliderHeight + layout.sliderPos.y);
}

PaletteStatusBar::~PaletteStatusBar() = default;

void PaletteStatusBar::PaintStrip(const Palette& palette)
{
    for (int y = 0; y < kStripHeight; ++y)
        for (int x = 0; x < kStripWidth; ++x)
            paletteImage->SetRGB(x, y, palette[x].red, palette[x].green, palette[x].blue);
}

void PaletteStatusBar::ShowCentre(int centre, const wxString& temperature)
{
    slider->SetValue(centre);
    temperatureText->ChangeValue(temperature);
}

void PaletteStatusBar::OnSize(wxSizeEvent& event)
{
    event.Skip();
}

void PaletteStatusBar::OnSlider(wxScrollEvent&)
{
    // Many scroll events before the next idle time make one enhancement.
    sliderMoved = true;
}

void PaletteStatusBar::OnButton(wxCommandEvent&)
{
    wxUpdateUIEvent strip(ID_PALETTE_STRIP);
    strip.SetEventObject(this);
    GetEventHandler()->ProcessEvent(strip);
}

MyShortStatusBar::MyShortStatusBar(wxWindow* parent)
    : PaletteStatusBar(parent, {{240, 3}, {60, 17}, {310, 3}, {50, 17}, {360, 3}}, ID_SHORT_SLIDER_MOVED)
{
}

MyStatusBar::MyStatusBar(wxWindow* parent)
    : PaletteStatusBar(parent, {{500, 3}, {200, 17}, {700, 2}, {50, 17}, {760, 3}}, ID_SLIDER_MOVED)
{
}

CToolBoxFrame::CToolBoxFrame(wxWindow* parent)
    : PlacedFrame(parent, "ToolBox", wxPoint(701, 18), kToolBoxSize, wxCAPTION | wxSTAY_ON_TOP, "ToolBox")
{
#ifdef __WXGTK__
    // Shown at once, not held back until the window manager tells the frame's borders: meanwhile
    // the toolkit lays the frame out a few pixels wide, its toolbar too (a GTK warning).
    m_deferShow = false;
#endif
    Bind(wxEVT_CLOSE_WINDOW, &CToolBoxFrame::OnCloseWindow, this);
}

void CToolBoxFrame::ShowFor(wxFrame* pictureWindow)
{
    shownFor = pictureWindow;
    if (!IsShown())
        Place();
    Show();
}

wxPoint CToolBoxFrame::Wanted() const
{
    const wxFrame* window = shownFor.get();
    const int display = wxDisplay::GetFromWindow(window ? static_cast<const wxWindow*>(window) : this);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    // At least its size as made: until the window manager has framed it, the toolkit reports less.
    wxSize size = GetSize();
    size.IncTo(kToolBoxSize);
    return ClearOf(wxRect(PlacedFrame::Wanted(), size), BarsOf(window), area);
}

void CToolBoxFrame::OnCloseWindow(wxCloseEvent& event)
{
    if (event.CanVeto()) {
        event.Veto();
        Hide();
        return;
    }
    Destroy();
}

CToolBoxFrame* RecreateToolBox(wxApp& app, wxFrame* mainFrame)
{
    static bool bound = false;
    if (!bound) {
        bound = true;
        app.Bind(wxEVT_IDLE, OnAppIdle);
        app.Bind(wxEVT_MENU, OnToolBoxCommand, ID_VIEW_TOOLBOX);
        app.Bind(wxEVT_UPDATE_UI, OnToolBoxUpdate, ID_VIEW_TOOLBOX);
    }
    if (CToolBoxFrame* old = ToolBoxOf(mainFrame))
        old->Destroy();
    Owner() = mainFrame;

    auto* box = new CToolBoxFrame(mainFrame);
    if (wxToolBar* old = box->GetToolBar()) {
        box->SetToolBar(nullptr);
        delete old;
    }
    wxToolBar* tools = box->CreateToolBar(wxTB_FLAT, wxID_ANY, "ToolBar");
    tools->SetToolBitmapSize(wxSize(24, 24));
    MyToolBoxFunc(tools);
    box->SetStatusBar(new MyShortStatusBar(box));
    box->Hide();
    return box;
}

CToolBoxFrame* ToolBoxOf(wxWindow* mainFrame)
{
    if (!mainFrame)
        mainFrame = Owner().get();
    if (!mainFrame)
        return nullptr;
    for (wxWindow* child : mainFrame->GetChildren())
        if (auto* box = dynamic_cast<CToolBoxFrame*>(child); box && !box->IsBeingDeleted())
            return box;
    return nullptr;
}

MyShortStatusBar* ShortStatusBar(wxWindow* mainFrame)
{
    return BarOf<MyShortStatusBar>(mainFrame);
}

MyStatusBar* WideStatusBar(wxWindow* mainFrame)
{
    return BarOf<MyStatusBar>(mainFrame);
}

void RelaySliderMoves(wxWindow* mainFrame)
{
    if (!mainFrame)
        return;
    CToolBoxFrame* box = ToolBoxOf(mainFrame);
    auto* bar = box ? dynamic_cast<PaletteStatusBar*>(box->GetStatusBar()) : nullptr;
    if (!bar || !bar->sliderMoved)
        return;
    bar->sliderMoved = false; // a move while the document enhances makes the next event
    wxUpdateUIEvent moved(bar->movedEventId);
    moved.SetEventObject(bar);
    mainFrame->GetEventHandler()->ProcessEvent(moved);
}
