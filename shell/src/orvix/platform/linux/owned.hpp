#pragma once

// Owning types for GLib's objects: a reference, a string or an error is released
// exactly once, by the destructor of what holds it.

#include <cassert>
#include <glib-object.h>
#include <memory>
#include <utility>

namespace orvix::platform::linux_desktop {

// A strong reference to a GObject.
template <typename T> class Ref {
  public:
    Ref() = default;
    // Takes over a reference the caller owns (a constructor's or a getter's "transfer full").
    static Ref adopt(T* object) { return Ref(object); }
    // Adds a reference of its own to an object someone else owns.
    static Ref retain(T* object) {
        if (object != nullptr) {
            g_object_ref(object);
        }
        return Ref(object);
    }
    Ref(const Ref& other) : object_(other.object_) {
        if (object_ != nullptr) {
            g_object_ref(object_);
        }
    }
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref() {
        if (object_ != nullptr) {
            g_object_unref(object_);
        }
    }

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

  private:
    explicit Ref(T* object) : object_(object) {}
    T* object_ = nullptr;
};

// Anything released by one free function: strings (g_free), errors, boxed types, events.
template <auto Free> struct Releaser {
    template <typename T> void operator()(T* value) const { Free(value); }
};
template <typename T, auto Free> using Owned = std::unique_ptr<T, Releaser<Free>>;

using String = Owned<char, g_free>;
using ErrorPtr = Owned<GError, g_error_free>;

// A signal handler that is disconnected when this goes. Declare it after the reference to
// the instance it is connected to, so that the instance is still alive then.
class Connection {
  public:
    Connection() = default;
    Connection(gpointer instance, gulong id) : instance_(instance), id_(id) {}
    Connection(Connection&& other) noexcept
        : instance_(std::exchange(other.instance_, nullptr)), id_(std::exchange(other.id_, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            instance_ = std::exchange(other.instance_, nullptr);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    void disconnect() {
        if (instance_ != nullptr && g_signal_handler_is_connected(instance_, id_)) {
            g_signal_handler_disconnect(instance_, id_);
        }
        instance_ = nullptr;
        id_ = 0;
    }

  private:
    gpointer instance_ = nullptr;
    gulong id_ = 0;
};

// Connects a handler whose user data is `self`.
template <typename Instance, typename Callback>
Connection connect(Instance* instance, const char* signal, Callback callback, void* self) {
    return Connection(instance, g_signal_connect(instance, signal, G_CALLBACK(callback), self));
}

// The same, run after the class's own handler, and only when that handler lets the event go.
template <typename Instance, typename Callback>
Connection connect_after(Instance* instance, const char* signal, Callback callback, void* self) {
    return Connection(instance,
                      g_signal_connect_after(instance, signal, G_CALLBACK(callback), self));
}

} // namespace orvix::platform::linux_desktop
