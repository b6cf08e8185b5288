#include "platform/Credentials.h"

#include "platform/Settings.h"
#include "platform/TestOutput_testutil.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/log.h>

#include <cstdlib>

namespace {

struct PasswordSettings : ::testing::Test {
    ScopedSettingsStore settings{"RIRAV1"};
    ScopedMemoryCredentials credentials;
};

} // namespace

TEST_F(PasswordSettings, WrittenToTheCredentialStoreNeverTheFile)
{
    ASSERT_TRUE(WritePasswordSetting("RIRAV1", "SMTPpass", "s3cret$HOME"));
    settings->Flush();
    EXPECT_FALSE(settings->HasEntry("SMTPpass"));
    EXPECT_EQ(FileText(settings.Path()).Find("s3cret"), wxNOT_FOUND);
    wxString pw;
    ASSERT_EQ(credentials->Lookup("RIRAV1", "SMTPpass", pw), CredentialStore::Result::Found);
    EXPECT_EQ(pw, "s3cret$HOME");
    EXPECT_EQ(ReadPasswordSetting("RIRAV1", "SMTPpass"), "s3cret$HOME");
    // Keys match without regard to case, as in the settings file.
    EXPECT_EQ(ReadPasswordSetting("RIRAV1", "smtppass"), "s3cret$HOME");

    // An empty password forgets it.
    ASSERT_TRUE(WritePasswordSetting("RIRAV1", "SMTPpass", ""));
    EXPECT_EQ(credentials->Count(), 0u);
    EXPECT_EQ(ReadPasswordSetting("RIRAV1", "SMTPpass"), "");
}

TEST_F(PasswordSettings, ValueLeftInTheFileIsReadAndMoved)
{
    ASSERT_TRUE(credentials->Store("RIRAV1", "PASSWORD", "older"));
    settings->Write("PASSWORD", "fleet pw");
    settings->Write("EMAIL", "me@boat.example");
    settings->Flush();

    EXPECT_EQ(ReadPasswordSetting("RIRAV1", "PASSWORD"), "fleet pw");
    EXPECT_FALSE(settings->HasEntry("PASSWORD"));
    wxString file = FileText(settings.Path());
    EXPECT_EQ(file.Find("fleet pw"), wxNOT_FOUND) << file;
    EXPECT_NE(file.Find("me@boat.example"), wxNOT_FOUND) << file; // other settings stay
    wxString pw;
    ASSERT_EQ(credentials->Lookup("RIRAV1", "PASSWORD", pw), CredentialStore::Result::Found);
    EXPECT_EQ(pw, "fleet pw");
    EXPECT_EQ(ReadPasswordSetting("RIRAV1", "PASSWORD"), "fleet pw");
}

TEST_F(PasswordSettings, UnreachableStoreLosesNothing)
{
    wxLogNull quiet; // the warnings of the failure cases
    settings->Write("SMTPpass", "kept");
    settings->Flush();
    credentials->SetUnavailable(true);
    // Read, but left in the file until it can be moved.
    EXPECT_EQ(ReadPasswordSetting("RIRAV1", "SMTPpass"), "kept");
    EXPECT_TRUE(settings->HasEntry("SMTPpass"));
    // A new password that cannot be kept is not written to the file, and the old one there is
    // dropped as out of date.
    EXPECT_FALSE(WritePasswordSetting("RIRAV1", "SMTPpass", "newer"));
    EXPECT_FALSE(settings->HasEntry("SMTPpass"));
    EXPECT_EQ(FileText(settings.Path()).Find("newer"), wxNOT_FOUND);

    credentials->SetUnavailable(false);
    EXPECT_EQ(ReadPasswordSetting("RIRAV1", "SMTPpass"), "");
}

// Runs only under platform/keyring-test.sh (a private bus with an unlocked gnome-keyring).
TEST(CredentialsSecretService, StoreLookUpMoveAndRemove)
{
    if (!std::getenv("NIMBRA_SECRET_SERVICE_TEST"))
        GTEST_SKIP() << "needs the private Secret Service of keyring-test.sh";
    ScopedSettingsStore settings("RIRAV1");
    SecretServiceCredentials secrets(10000);
    wxString pw;
    ASSERT_NE(secrets.Lookup("RIRAV1", "SMTPpass", pw), CredentialStore::Result::Failed)
        << secrets.LastError();

    const wxString password = wxString::FromUTF8("p\xc3\xa4ss w\xc3\xb6rd;\"<>");
    ASSERT_TRUE(secrets.Store("RIRAV1", "SMTPpass", password)) << secrets.LastError();
    ASSERT_EQ(secrets.Lookup("RIRAV1", "smtppass", pw), CredentialStore::Result::Found);
    EXPECT_EQ(pw, password);
    ASSERT_TRUE(secrets.Store("RIRAV1", "SMTPpass", "second")) << secrets.LastError();
    ASSERT_EQ(secrets.Lookup("RIRAV1", "SMTPpass", pw), CredentialStore::Result::Found);
    EXPECT_EQ(pw, "second");
    EXPECT_EQ(secrets.Lookup("NIMBRA", "SMTPpass", pw), CredentialStore::Result::NotFound);

    // The process's own store is this Secret Service: a value in the file moves into it.
    SetCredentialStore(nullptr);
    settings->Write("PASSWORD", "from the file");
    settings->Flush();
    EXPECT_EQ(ReadPasswordSetting("RIRAV1", "PASSWORD"), "from the file");
    EXPECT_FALSE(settings->HasEntry("PASSWORD"));
    EXPECT_EQ(FileText(settings.Path()).Find("from the file"), wxNOT_FOUND);
    ASSERT_EQ(secrets.Lookup("RIRAV1", "PASSWORD", pw), CredentialStore::Result::Found);
    EXPECT_EQ(pw, "from the file");

    EXPECT_TRUE(secrets.Remove("RIRAV1", "SMTPpass"));
    EXPECT_TRUE(secrets.Remove("RIRAV1", "PASSWORD"));
    EXPECT_TRUE(secrets.Remove("RIRAV1", "PASSWORD")); // nothing left to remove
    EXPECT_EQ(secrets.Lookup("RIRAV1", "SMTPpass", pw), CredentialStore::Result::NotFound);
}
