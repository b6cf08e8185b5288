/*
 * Turns the slant typed in the pass details dialog into a float. Text that is not wholly a decimal
 * number, is not finite, or lies beyond kMaxOverlaySlant either way is refused: the old slant
 * stays and the message says why.
 */
#include "nimbra/picture/PassDetails.h"

#include "platform/CLocale.h"
#include "platform/Messages.h"

#include <cmath>

bool SlantFromText(const wxString& text, float& slant, wxString* whyNot)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    double value = 0;
    if (!WholeCDecimal(bytes.data(), &value) || !std::isfinite(value) ||
        std::fabs(value) > kMaxOverlaySlant) {
        if (whyNot)
            *whyNot = wxString::Format("The slant must be a number of degrees from %g to %g: \"%s\" is not. "
                                       "The slant stays %f.",
                                       -kMaxOverlaySlant, kMaxOverlaySlant, QuotedForMessage(text), slant);
        return false;
    }
    // The narrowing cannot overflow, since the check above keeps the value within 360 either way.
    slant = static_cast<float>(value);
    return true;
}
