/*
 * Turns a UsbResult code into the text of its enumerator name.
 */
#include "passes/usb/UsbHost.h"

wxString USBErrorToString(int code)
{
    // The switch takes a plain int, so any value outside the enumeration (for example -16 or 1)
    // falls to the default instead of failing.
    switch (code) {
    // Success has a name too, so a caller can print any result through here without first testing
    // it for failure.
    case kUsbSuccess: return "kUsbSuccess";
    case kUsbErrorIo: return "kUsbErrorIo";
    case kUsbErrorInvalidParam: return "kUsbErrorInvalidParam";
    case kUsbErrorAccess: return "kUsbErrorAccess";
    case kUsbErrorNoDevice: return "kUsbErrorNoDevice";
    case kUsbErrorNotFound: return "kUsbErrorNotFound";
    case kUsbErrorBusy: return "kUsbErrorBusy";
    case kUsbErrorTimeout: return "kUsbErrorTimeout";
    case kUsbErrorOverflow: return "kUsbErrorOverflow";
    case kUsbErrorPipe: return "kUsbErrorPipe";
    case kUsbErrorInterrupted: return "kUsbErrorInterrupted";
    case kUsbErrorNoMem: return "kUsbErrorNoMem";
    case kUsbErrorNotSupported: return "kUsbErrorNotSupported";
    case kUsbErrorCancelled: return "kUsbErrorCancelled";
    case kUsbErrorNotOpen: return "kUsbErrorNotOpen";
    case kUsbErrorBadImage: return "kUsbErrorBadImage";
    case kUsbErrorOther: return "kUsbErrorOther";
    default: return "Unknown";
    }
}
