// The sync password in the Secret Service (libsecret, asynchronous): schema
// com.vendrix.lumora.Sync, attributes url and username. A locked keyring is
// unlocked through the service's own prompt. The password never leaves here
// but to the caller's callback.
#pragma once

#include <gio/gio.h>

#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "gtk/gobject_handles.hpp"

namespace tidra::gtk {

// What the user is told when there is no Secret Service to keep the password.
inline constexpr char kNoSecretService[] =
    "No keyring is running (the Secret Service, such as GNOME Keyring or KWallet), so the password cannot be kept "
    "safely. Sync stays off.";

class SecretStore {
 public:
  using Done = std::function<void(std::expected<void, std::string>)>;
  using Found = std::function<void(std::expected<std::optional<std::string>, std::string>)>;

  SecretStore();
  ~SecretStore();  // calls still on their way are dropped
  SecretStore(const SecretStore&) = delete;
  SecretStore& operator=(const SecretStore&) = delete;

  void store(const std::string& url, const std::string& username, const std::string& password, Done done);
  void lookup(const std::string& url, const std::string& username, Found found);
  void clear(const std::string& url, const std::string& username, Done done);

 private:
  GObjectPtr<GCancellable> cancellable_;
};

}  // namespace tidra::gtk
