/*
 * Sorts GRIB parameter numbers into scalar and vector kinds, using the header's scalar table and a
 * fixed vector list, and treats any vector parameter except a V component as labelled.
 */
#include "core/GribParameters.h"

#include <algorithm>
#include <iterator>

bool IsScalarParameter(int parameter)
{
    return std::find(std::begin(SCALAR_PARAMETERS), std::end(SCALAR_PARAMETERS), parameter) !=
           std::end(SCALAR_PARAMETERS);
}

bool IsVectorParameter(int parameter)
{
    switch (parameter) {
    case 33:
    case 34:
    case 190:
    case 191:
    case 49:
    case 50:
    case 101:
    case 104:
    case 107:
    case 109: return true;
    default: return false;
    }
}

bool IsVComponent(double parameter)
{
    return parameter == 34 || parameter == 50 || parameter == 191;
}

bool IsLabelledVectorParameter(int parameter)
{
    // The int converts exactly to double for IsVComponent, so 34 is excluded while 33 is kept.
    return IsVectorParameter(parameter) && !IsVComponent(parameter);
}
