#include "zephrin/WXZephrinDoc.h"

wxIMPLEMENT_DYNAMIC_CLASS(WXZephrinDoc, wxDocument);

wxBEGIN_EVENT_TABLE(WXZephrinDoc, wxDocument)
wxEND_EVENT_TABLE()

WXZephrinDoc::WXZephrinDoc()
    : showKey(false), recordCombo(nullptr), course(0), speed(0), plotCount(0), showTrackHistory(true),
      dividerMode(false), plotterMode(false), pointerMode(true), routeCount(0), lon(0), lat(0),
      routeLat(), routeLon(), showReports(false), thyrFile(false), stackGribs(false), openCount(0),
      bitmapLabelCount(0), vectorAvailable(false), showVectors(false), showBitmap(false),
      showContours(false), renderImage(false), vectorLabelRecord(), bitmapLabelRecord(),
      vectorLabelCount(0), recordIndex(0), gribLoaded(false)
{
}

WXZephrinDoc::~WXZephrinDoc() = default;

bool WXZephrinDoc::OnSaveDocument(const wxString&) { Modify(false); return true; }
bool WXZephrinDoc::OnOpenDocument(const wxString&) { return false; }
bool WXZephrinDoc::IsModified() const { return wxDocument::IsModified(); }
void WXZephrinDoc::Modify(bool modified) { wxDocument::Modify(modified); UpdateAllViews(); }
bool WXZephrinDoc::OpenGrib(wxString) { return false; }
bool WXZephrinDoc::ScalarKindLoaded() const { return false; }
bool WXZephrinDoc::VectorKindLoaded() const { return false; }
WaveData* WXZephrinDoc::ShownVectorRecord() { return nullptr; }
WaveData* WXZephrinDoc::ShownScalarRecord() { return nullptr; }
WaveData* WXZephrinDoc::VectorRecordOfLabel(int) { return nullptr; }
WaveData* WXZephrinDoc::ScalarRecordOfLabel(int) { return nullptr; }
wxString WXZephrinDoc::RecordLabel(const WaveData&) { return wxString(); }
wxString WXZephrinDoc::WorkFilePath() const { return workingFolder + "wxzephrin-wkfile.grb"; }
void WXZephrinDoc::OpenYotreps(wxString) {}
