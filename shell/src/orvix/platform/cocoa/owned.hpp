#pragma once

// Owning references to Objective-C objects and blocks. The backend counts references by
// hand (no automatic reference counting), so every reference it keeps is held by one of
// these and given back exactly once, by the destructor of what holds it.

#include <Block.h>
#import <Foundation/Foundation.h>
#include <utility>

namespace orvix::platform::cocoa {

// A strong reference to an object; T is the object's pointer type (NSWindow*).
template <typename T> class Owned {
  public:
    Owned() = default;
    // Takes over a reference the caller owns: one from alloc, new, copy or mutableCopy.
    static Owned adopt(T object) { return Owned(object); }
    // Adds a reference of its own to an object someone else owns.
    static Owned retain(T object) { return Owned([object retain]); }
    Owned(const Owned& other) : object_([other.object_ retain]) {}
    Owned(Owned&& other) noexcept : object_(std::exchange(other.object_, nil)) {}
    Owned& operator=(Owned other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Owned() { [object_ release]; }

    T get() const { return object_; }
    explicit operator bool() const { return object_ != nil; }

  private:
    explicit Owned(T object) : object_(object) {}
    T object_ = nil;
};

// A heap copy of a block, kept until this goes; B is the block's pointer type.
template <typename B> class OwnedBlock {
  public:
    OwnedBlock() = default;
    explicit OwnedBlock(B block) : block_(Block_copy(block)) {}
    OwnedBlock(const OwnedBlock&) = delete;
    OwnedBlock& operator=(const OwnedBlock&) = delete;
    OwnedBlock(OwnedBlock&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    ~OwnedBlock() {
        if (block_ != nullptr) {
            Block_release(block_);
        }
    }

    B get() const { return block_; }
    explicit operator bool() const { return block_ != nullptr; }

  private:
    B block_ = nullptr;
};

} // namespace orvix::platform::cocoa
