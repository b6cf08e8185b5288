#pragma once
// Passwords the user types (mail login, fleet password, upload login) are kept in the desktop's
// credential store (Secret Service, through libsecret), never in a settings file. A password is
// named by the settings store it belongs to and its key there ("RIRAV1", "SMTPpass"). Tests put
// an in-memory store in place with ScopedMemoryCredentials.
#include <wx/string.h>

#include <map>
#include <memory>
#include <utility>

class CredentialStore {
public:
    enum class Result { Found, NotFound, Failed };

    virtual ~CredentialStore() = default;

    // The password of (store, key). Failed (with LastError()) when the credential store cannot
    // be reached or refuses; the password is then left unchanged.
    virtual Result Lookup(const wxString& store, const wxString& key, wxString& password) = 0;
    // Keeps the password, replacing an earlier one. False (with LastError()) on failure.
    virtual bool Store(const wxString& store, const wxString& key, const wxString& password) = 0;
    // Forgets the password; true also when there was none.
    virtual bool Remove(const wxString& store, const wxString& key) = 0;

    const wxString& LastError() const { return lastError; }

protected:
    wxString lastError;
};

// The desktop's Secret Service. Every call gives up after timeoutMs (an unlock prompt the user
// leaves open ends the wait too).
class SecretServiceCredentials : public CredentialStore {
public:
    static constexpr int defaultTimeoutMs = 30000;
    explicit SecretServiceCredentials(int theTimeoutMs = defaultTimeoutMs) : timeoutMs(theTimeoutMs) {}

    Result Lookup(const wxString& store, const wxString& key, wxString& password) override;
    bool Store(const wxString& store, const wxString& key, const wxString& password) override;
    bool Remove(const wxString& store, const wxString& key) override;

private:
    int timeoutMs;
};

// Passwords in memory only (tests).
class MemoryCredentials : public CredentialStore {
public:
    Result Lookup(const wxString& store, const wxString& key, wxString& password) override;
    bool Store(const wxString& store, const wxString& key, const wxString& password) override;
    bool Remove(const wxString& store, const wxString& key) override;

    // Makes every call fail, as an unreachable service does.
    void SetUnavailable(bool off) { unavailable = off; }
    size_t Count() const { return passwords.size(); }

private:
    std::map<std::pair<wxString, wxString>, wxString> passwords; // keys lower-cased
    bool unavailable = false;
};

// The credential store of the process: the Secret Service unless another was put in place.
CredentialStore& Credentials();
// Puts a store in place (null restores the Secret Service).
void SetCredentialStore(std::unique_ptr<CredentialStore> store);

// An in-memory credential store for the lifetime of the object (tests).
class ScopedMemoryCredentials {
public:
    ScopedMemoryCredentials();
    ~ScopedMemoryCredentials();
    ScopedMemoryCredentials(const ScopedMemoryCredentials&) = delete;
    ScopedMemoryCredentials& operator=(const ScopedMemoryCredentials&) = delete;
    MemoryCredentials& operator*() const { return *store; }
    MemoryCredentials* operator->() const { return store; }

private:
    MemoryCredentials* store; // owned by the process's slot while this lives
};

// The password kept under the key of the settings store of that name (SettingsStore(storeName)).
// A value still found in the settings file is the one in force: it is moved into the credential
// store and deleted from the file. Should the credential store fail, the value stays in the file
// (nothing is lost) and is still returned. An empty text when there is none.
wxString ReadPasswordSetting(const wxString& storeName, const wxString& key);

// Keeps the password for that key: in the credential store, and never in the settings file (a
// value left there is deleted). An empty password removes it. False, with the reason in the
// toolkit's log, when the credential store fails: the password is then not kept at all.
bool WritePasswordSetting(const wxString& storeName, const wxString& key, const wxString& password);
