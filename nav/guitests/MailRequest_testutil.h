#pragma once
// What the two request forms' tests share: the children every form shows around its own rows
// (the introduction, the return address and the SMTP server group), checked in order.
#include "kit/testing/ModalRun.h"
#include "nav/Email.h"

#include <gtest/gtest.h>

#include <vector>

namespace mailtest {

// The form's children: the introduction, the form's own rows, then the shared panel.
inline std::vector<guitest::Child> FormChildren(const std::vector<guitest::Child>& rows)
{
    std::vector<guitest::Child> all = {
        {10002, "text",
         "This form will send a request over the Internet. The reply will be Emailed to you."}};
    all.insert(all.end(), rows.begin(), rows.end());
    const std::vector<guitest::Child> panel = {
        {10002, "text", "3: Where would you like this emailed to ?"},
        {10005, "field", ""},
        {wxID_ANY, "box", "SMTP Server information. Do not alter if this setting works."},
        {10006, "field", DefaultGribSmtpServer},
        {10002, "text", "SMTP Port"},
        {10007, "field", "25"},
        {wxID_ANY, "box", "Authentication (optional)"},
        {10002, "text", "Name"},
        {10008, "field", ""},
        {10002, "text", "Passwd"},
        {10009, "field", ""},
        {10002, "text",
         "The SMTP server is the name of the outgoing EMAIL server.\nLarger Internet service providers block "
         "outgoing "
         "traffic that does not use thier server.\n\nIf you have problems sending the GRIB request, read "
         "this "
         "message to your \nInternet provider help desk.\n\nFor TALMOR and other local mail servers use "
         "local host."},
        {10010, "button", "Local Host (KVR TALMOR)"},
    };
    all.insert(all.end(), panel.begin(), panel.end());
    return all;
}

// The dialog's children in order, each with its id (unless wxID_ANY), kind and text.
inline void ExpectChildren(wxWindow* dialog, const std::vector<guitest::Child>& expected)
{
    const std::vector<guitest::Child> children = guitest::Children(dialog);
    ASSERT_EQ(children.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i].id != wxID_ANY)
            EXPECT_EQ(children[i].id, expected[i].id) << "child " << i;
        EXPECT_EQ(children[i].kind, expected[i].kind) << "child " << i;
        EXPECT_EQ(children[i].text, expected[i].text) << "child " << i;
    }
}

} // namespace mailtest
