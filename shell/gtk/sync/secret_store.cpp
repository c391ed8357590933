/*
 * Keeps, finds and removes one password per pair of url and username through libsecret's
 * asynchronous calls. Each operation builds the same attributes, puts its callback in a
 * heap-allocated Call and returns at once; the completion lambda takes the Call back, turns the
 * outcome into a std::expected and runs the callback. The lambdas never touch the SecretStore,
 * which may be destroyed before they run. They check the shared cancellable instead, and stay
 * silent once the destructor has cancelled it.
 */
#include "gtk/sync/secret_store.hpp"

#include <libsecret/secret.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace tidra::gtk {
namespace {

// Static, so the pointer stays valid for calls that finish later. The schema's name is matched in
// searches along with the attributes, so changing it would leave passwords already kept unfound.
const SecretSchema* schema() {
  static const SecretSchema kSchema = {"com.vendrix.lumora.Sync",
                                       SECRET_SCHEMA_NONE,
                                       {{"url", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        {"username", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        {nullptr, static_cast<SecretSchemaAttributeType>(0)}},
                                       0,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr};
  return &kSchema;
}

// The service is missing (no one owns its bus name, or there is no session
// bus at all) or cannot store: the user is told so; other failures as they are.
std::string failure_text(const GError* error) {
  // A finish call can report failure without setting an error.
  if (!error) return "The keyring did not answer.";
  // The service's own words, for the log: they name no secret.
  std::fprintf(stderr, "sync: the keyring failed: %s\n", error->message);
  // Whole error domains count as a missing service. A cancelled call is a G_IO_ERROR too, so
  // callers must check for cancellation before they ask for a text.
  if (error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR || error->domain == G_SPAWN_ERROR)
    return kNoSecretService;
  if (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED)
    return "The keyring stayed locked, so the password cannot be kept.";
  return std::string("The keyring refused: ") + error->message;
}

// What a completion needs once the SecretStore may be gone: the callback and its own reference to
// the cancellable.
template <typename Callback>
struct Call {
  Callback callback;
  GObjectPtr<GCancellable> cancellable;
};

// The caller owns the new table. Store, lookup and clear must all build it here, or an item stored
// by one would not be found by the others.
GHashTable* attributes(const std::string& url, const std::string& username) {
  return secret_attributes_build(schema(), "url", url.c_str(), "username", username.c_str(), nullptr);
}

using HashTablePtr = std::unique_ptr<GHashTable, Releaser<g_hash_table_unref>>;

}  // namespace

SecretStore::SecretStore() : cancellable_(adopt(g_cancellable_new())) {}

SecretStore::~SecretStore() { g_cancellable_cancel(cancellable_.get()); }

// Storing again for the same url and username updates the item already there, so a changed
// password needs no clear first.
void SecretStore::store(const std::string& url, const std::string& username, const std::string& password, Done done) {
  const std::string label = "Tidra sync: " + username + " at " + url;
  HashTablePtr attrs(attributes(url, username));
  auto* call = new Call<Done>{std::move(done), retain(cancellable_.get())};
  secret_password_storev(
      schema(), attrs.get(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), cancellable_.get(),
      [](GObject*, GAsyncResult* result, gpointer data) {
        // Taken back before anything else, so each return below frees it.
        std::unique_ptr<Call<Done>> call(static_cast<Call<Done>*>(data));
        GError* raw_error = nullptr;
        const gboolean stored = secret_password_store_finish(result, &raw_error);
        GErrorPtr error(raw_error);
        if (g_cancellable_is_cancelled(call->cancellable.get())) return;
        if (stored) return call->callback({});
        call->callback(std::unexpected(failure_text(error.get())));
      },
      call);
}

// There are three outcomes: an error text, an empty optional when the keyring holds no such item,
// or the password. SyncService treats the empty one as a failed sign-in and the error as a failed
// cycle.
void SecretStore::lookup(const std::string& url, const std::string& username, Found found) {
  HashTablePtr attrs(attributes(url, username));
  auto* call = new Call<Found>{std::move(found), retain(cancellable_.get())};
  secret_password_lookupv(
      schema(), attrs.get(), cancellable_.get(),
      [](GObject*, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Call<Found>> call(static_cast<Call<Found>*>(data));
        GError* raw_error = nullptr;
        gchar* raw_password = secret_password_lookup_finish(result, &raw_error);
        GErrorPtr error(raw_error);
        // Wiped from memory when let go.
        std::unique_ptr<gchar, Releaser<secret_password_free>> password(raw_password);
        if (g_cancellable_is_cancelled(call->cancellable.get())) return;
        // A null password means either a failure or no match, so the error has to be looked at
        // first.
        if (error) return call->callback(std::unexpected(failure_text(error.get())));
        if (!password) return call->callback(std::optional<std::string>());
        call->callback(std::optional<std::string>(password.get()));
      },
      call);
}

void SecretStore::clear(const std::string& url, const std::string& username, Done done) {
  HashTablePtr attrs(attributes(url, username));
  auto* call = new Call<Done>{std::move(done), retain(cancellable_.get())};
  secret_password_clearv(
      schema(), attrs.get(), cancellable_.get(),
      [](GObject*, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Call<Done>> call(static_cast<Call<Done>*>(data));
        GError* raw_error = nullptr;
        secret_password_clear_finish(result, &raw_error);  // false with no error: there was none to clear
        GErrorPtr error(raw_error);
        if (g_cancellable_is_cancelled(call->cancellable.get())) return;
        // Judged by the error and not by the result, so clearing an item that does not exist
        // counts as success.
        if (error) return call->callback(std::unexpected(failure_text(error.get())));
        call->callback({});
      },
      call);
}

}  // namespace tidra::gtk
