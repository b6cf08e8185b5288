// Archive, delete, working folder and units.
#include "nimbra/xnimbraDoc.h"

#include "nimbra/NimbraIds.h"

void xnimbraDoc::OnFileSaveAs(wxCommandEvent&)
{
}

void xnimbraDoc::OnFaxDelete(wxCommandEvent&)
{
}

void xnimbraDoc::OnConfigurationSetdefaultdirectory(wxCommandEvent&)
{
}

void xnimbraDoc::OnConfigurationUnitsMetrickmcelsius(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateConfigurationUnitsMetrickmcelsius(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnConfigurationUnitsNautical(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateConfigurationUnitsNautical(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnConfigurationUnitsNauticalus(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateConfigurationUnitsNauticalus(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnConfigurationUnitsMeteorological(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateConfigurationUnitsMeteorological(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnConfigurationUnitsMeterologicalus(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateConfigurationUnitsMeterologicalus(wxUpdateUIEvent&)
{
}
