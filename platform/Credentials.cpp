/*
 * Keeps passwords behind one interface with two stores: one calls libsecret's blocking calls, each
 * under a Watchdog that cancels it on time-out, and one holds a map in memory. Both lower-case the
 * store and key names. The process's store sits in a mutex-guarded slot that is filled on first
 * use. The password-setting functions move a value found in the settings file into that store, and
 * delete it from the file only when the move succeeds.
 */
#include "platform/Credentials.h"

#include "platform/Settings.h"

#include <wx/confbase.h>
#include <wx/log.h>

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Passwords are found by the two attributes, so that the names stay readable in the desktop's
// password manager.
const SecretSchema* PasswordSchema()
{
    // Static, so the address handed to every libsecret call stays valid; the entry with a null
    // name ends the attribute list.
    static const SecretSchema schema = {
        "org.nimbra.Password",
        SECRET_SCHEMA_NONE,
        {
            {"store", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &schema;
}

// Settings keys match without regard to case, so the names of their passwords do too.
std::string Attribute(const wxString& s)
{
    // "SMTPpass" and "smtppass" become one attribute value, so they find one item in the keyring.
    return std::string(s.Lower().utf8_str());
}

// Cancels the call it guards when it has not ended within the time-out: libsecret's calls
// otherwise wait as long as D-Bus or an unlock prompt lets them.
class Watchdog {
public:
    // The thread starts at once and waits up to timeoutMs for finished. It cancels only when the
    // time ran out with finished still false; the predicate also covers a destructor that set
    // finished before the wait began.
    explicit Watchdog(int timeoutMs) : cancellable(g_cancellable_new())
    {
        thread = std::thread([this, timeoutMs] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return finished; }))
                g_cancellable_cancel(cancellable);
        });
    }
    // The thread must end before the cancellable it may still cancel is released. finished is set
    // under the lock so the waiting thread sees it, then the thread is joined, then the
    // cancellable is unreferenced.
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished = true;
        }
        done.notify_all();
        thread.join();
        g_object_unref(cancellable);
    }
    GCancellable* cancellable;

private:
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread thread;
};

// Frees the error it is given (null is allowed) and returns its message, prefixed, for the log.
wxString TakeError(GError* error)
{
    wxString text =
        error && error->message ? wxString::FromUTF8(error->message) : wxString("unknown failure");
    if (error)
        g_error_free(error);
    return "The desktop's credential store failed: " + text;
}

} // namespace

// --- Secret Service --------------------------------------------------------------------------

CredentialStore::Result SecretServiceCredentials::Lookup(const wxString& store, const wxString& key,
                                                         wxString& password)
{
    std::string s = Attribute(store), k = Attribute(key);
    GError* error = nullptr;
    gchar* value;
    {
        // The watchdog lives only for the blocking call; leaving its scope joins its thread before
        // the result is examined.
        Watchdog watchdog(timeoutMs);
        value = secret_password_lookup_sync(PasswordSchema(), watchdog.cancellable, &error, "store",
                                            s.c_str(), "key", k.c_str(), nullptr);
    }
    if (error) {
        lastError = TakeError(error);
        return Result::Failed;
    }
    if (!value)
        return Result::NotFound;
    password = wxString::FromUTF8(value);
    secret_password_free(value);
    return Result::Found;
}

bool SecretServiceCredentials::Store(const wxString& store, const wxString& key, const wxString& password)
{
    std::string s = Attribute(store), k = Attribute(key);
    // The label is only what the password manager shows; items are found by the two attributes.
    wxString label = store + " " + key;
    GError* error = nullptr;
    gboolean ok;
    {
        Watchdog watchdog(timeoutMs);
        ok = secret_password_store_sync(PasswordSchema(), SECRET_COLLECTION_DEFAULT, label.utf8_str(),
                                        password.utf8_str(), watchdog.cancellable, &error, "store", s.c_str(),
                                        "key", k.c_str(), nullptr);
    }
    if (!ok || error) {
        lastError = TakeError(error);
        return false;
    }
    return true;
}

bool SecretServiceCredentials::Remove(const wxString& store, const wxString& key)
{
    std::string s = Attribute(store), k = Attribute(key);
    GError* error = nullptr;
    {
        Watchdog watchdog(timeoutMs);
        // Only an error counts as failure; the call's own return value is not used.
        secret_password_clear_sync(PasswordSchema(), watchdog.cancellable, &error, "store", s.c_str(), "key",
                                   k.c_str(), nullptr);
    }
    if (error) {
        lastError = TakeError(error);
        return false;
    }
    return true;
}

// --- In memory --------------------------------------------------------------------------------

CredentialStore::Result MemoryCredentials::Lookup(const wxString& store, const wxString& key,
                                                  wxString& password)
{
    if (unavailable) {
        lastError = "The credential store is not available";
        return Result::Failed;
    }
    // Both names are lower-cased, as in the Secret Service attributes, so case never separates two
    // passwords.
    auto it = passwords.find({store.Lower(), key.Lower()});
    if (it == passwords.end())
        return Result::NotFound;
    password = it->second;
    return Result::Found;
}

bool MemoryCredentials::Store(const wxString& store, const wxString& key, const wxString& password)
{
    if (unavailable) {
        lastError = "The credential store is not available";
        return false;
    }
    passwords[{store.Lower(), key.Lower()}] = password;
    return true;
}

bool MemoryCredentials::Remove(const wxString& store, const wxString& key)
{
    if (unavailable) {
        lastError = "The credential store is not available";
        return false;
    }
    passwords.erase({store.Lower(), key.Lower()});
    return true;
}

// --- The process's store -----------------------------------------------------------------------

namespace {
// The lock guards the slot only while it is read or replaced; the reference Credentials returns is
// used outside it.
std::mutex slotLock;
std::unique_ptr<CredentialStore>& Slot()
{
    static std::unique_ptr<CredentialStore> slot;
    return slot;
}
} // namespace

CredentialStore& Credentials()
{
    std::lock_guard<std::mutex> lock(slotLock);
    // Made on first use, and again after SetCredentialStore(nullptr).
    if (!Slot())
        Slot() = std::make_unique<SecretServiceCredentials>();
    return *Slot();
}

void SetCredentialStore(std::unique_ptr<CredentialStore> store)
{
    std::lock_guard<std::mutex> lock(slotLock);
    Slot() = std::move(store);
}

// The raw pointer is taken before ownership moves into the slot, so operator-> reaches the store
// the slot now owns.
ScopedMemoryCredentials::ScopedMemoryCredentials()
{
    auto memory = std::make_unique<MemoryCredentials>();
    store = memory.get();
    SetCredentialStore(std::move(memory));
}

ScopedMemoryCredentials::~ScopedMemoryCredentials()
{
    // Emptying the slot destroys the memory store; the next Credentials call makes a Secret
    // Service one.
    SetCredentialStore(nullptr);
}

// --- Password settings -------------------------------------------------------------------------

namespace {
void DeleteFromFile(wxConfigBase* settings, const wxString& key)
{
    // The group is kept even when the password was its last entry; Flush writes the deletion to
    // the file at once.
    settings->DeleteEntry(key, false);
    settings->Flush();
}
} // namespace

wxString ReadPasswordSetting(const wxString& storeName, const wxString& key)
{
    wxConfigBase* settings = SettingsStore(storeName);
    CredentialStore& credentials = Credentials();
    wxString inFile;
    // A value still in the file wins: an empty one removes the stored password and any other
    // replaces it. The file entry is deleted only if that succeeded, and the value is returned
    // either way.
    if (settings->Read(key, &inFile)) {
        if (inFile.empty() ? credentials.Remove(storeName, key) : credentials.Store(storeName, key, inFile))
            DeleteFromFile(settings, key);
        else
            wxLogWarning("%s", credentials.LastError());
        return inFile;
    }
    wxString password;
    // NotFound leaves password empty, which is the answer; on Failed it stays empty as well and
    // the cause is logged.
    if (credentials.Lookup(storeName, key, password) == CredentialStore::Result::Failed)
        wxLogWarning("%s", credentials.LastError());
    return password;
}

bool WritePasswordSetting(const wxString& storeName, const wxString& key, const wxString& password)
{
    wxConfigBase* settings = SettingsStore(storeName);
    CredentialStore& credentials = Credentials();
    // The credential store is written first; the file is read only afterwards, to decide what to
    // delete.
    bool ok =
        password.empty() ? credentials.Remove(storeName, key) : credentials.Store(storeName, key, password);
    wxString inFile;
    const bool hasFileValue = settings->Read(key, &inFile);
    if (!ok) {
        wxLogError("%s", credentials.LastError());
        // A different value left in the file is out of date now; the same one stays until it
        // can be moved.
        if (hasFileValue && inFile != password)
            DeleteFromFile(settings, key);
        return false;
    }
    if (hasFileValue)
        DeleteFromFile(settings, key);
    return true;
}
