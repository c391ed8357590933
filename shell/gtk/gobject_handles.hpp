// Small RAII handles for GLib/GObject resources used by the GTK backend.
#pragma once

#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <string>
#include <utility>

namespace tidra::gtk {

// A unique_ptr deleter that calls one of GLib's free or unref functions.
template <auto Release>
struct Releaser {
  template <typename T>
  void operator()(T* resource) const {
    Release(resource);
  }
};

// Owns one strong reference to a GObject.
template <typename T>
using GObjectPtr = std::unique_ptr<T, Releaser<g_object_unref>>;

// Takes over a reference the caller already owns (a (transfer full) return value).
template <typename T>
GObjectPtr<T> adopt(T* object) {
  return GObjectPtr<T>(object);
}

// Adds a reference of our own to a borrowed object (a (transfer none) value).
// Floating references (fresh GtkWidgets) are sunk.
template <typename T>
GObjectPtr<T> retain(T* object) {
  return GObjectPtr<T>(static_cast<T*>(g_object_ref_sink(object)));
}

using GErrorPtr = std::unique_ptr<GError, Releaser<g_error_free>>;
using GCharPtr = std::unique_ptr<gchar, Releaser<g_free>>;
using GBytesPtr = std::unique_ptr<GBytes, Releaser<g_bytes_unref>>;

// A pointer to a GObject owned elsewhere that becomes null when the object is
// finalized, so code that outlives it can tell.
template <typename T>
class WeakRef {
 public:
  explicit WeakRef(T* object) : object_(object) {
    if (object_) g_object_add_weak_pointer(G_OBJECT(object_), slot());
  }
  ~WeakRef() {
    if (object_) g_object_remove_weak_pointer(G_OBJECT(object_), slot());
  }
  WeakRef(const WeakRef&) = delete;
  WeakRef& operator=(const WeakRef&) = delete;
  WeakRef(WeakRef&&) = delete;
  WeakRef& operator=(WeakRef&&) = delete;

  T* get() const { return object_; }
  // Reads as the raw pointer it stands for (null once the object is gone).
  operator T*() const { return object_; }

 private:
  // GLib writes null through this address at finalization.
  gpointer* slot() { return reinterpret_cast<gpointer*>(&object_); }

  T* object_;
};

// Collects a GError through `out()` and hands it over as a handle.
class ErrorSlot {
 public:
  GError** out() { return &error_; }
  explicit operator bool() const { return error_ != nullptr; }
  std::string message() const { return error_ ? error_->message : std::string(); }
  ~ErrorSlot() {
    if (error_) g_error_free(error_);
  }
  ErrorSlot() = default;
  ErrorSlot(const ErrorSlot&) = delete;
  ErrorSlot& operator=(const ErrorSlot&) = delete;

 private:
  GError* error_ = nullptr;
};

// Keeps a signal connection alive for as long as the handle lives.
class SignalConnection {
 public:
  SignalConnection() = default;
  SignalConnection(gpointer instance, gulong id) : instance_(instance), id_(id) {}
  SignalConnection(SignalConnection&& other) noexcept
      : instance_(std::exchange(other.instance_, nullptr)), id_(std::exchange(other.id_, 0)) {}
  SignalConnection& operator=(SignalConnection&& other) noexcept {
    if (this != &other) {
      disconnect();
      instance_ = std::exchange(other.instance_, nullptr);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  ~SignalConnection() { disconnect(); }

  void disconnect() {
    if (instance_ && id_ && g_signal_handler_is_connected(instance_, id_)) {
      g_signal_handler_disconnect(instance_, id_);
    }
    instance_ = nullptr;
    id_ = 0;
  }

 private:
  gpointer instance_ = nullptr;
  gulong id_ = 0;
};

}  // namespace tidra::gtk
