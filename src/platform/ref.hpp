// A reference that the scene can account for: every live one is counted under the address it holds, so
// the scene learns from the destroyed objects alone whether anything still refers to them, and a frame
// that destroys coins no one refers to does not visit every component that holds a reference.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace hz {

// How many live references hold each address. The counts only read and write addresses, never what
// lies there, so a reference may outlive its target (until the scene empties it) without harm. Like the
// types' binding tables, one set of counts serves every engine of the process, on the game's thread.
class ReferenceCounts {
 public:
  static void Add(const void* target);
  static void Remove(const void* target);
  static bool Held(const void* target);
  // All counted references, for tests that look for a leak of the counts.
  static std::size_t Total();
};

template <class T>
class Ref {
 public:
  using element_type = T;
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target) { Count(); }
  Ref(const Ref& other) : Ref(other.target_) {}
  Ref& operator=(const Ref& other) {
    Set(other.target_);
    return *this;
  }
  Ref& operator=(T* target) {
    Set(target);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    Set(nullptr);
    return *this;
  }
  ~Ref() { Uncount(); }

  T* get() const { return target_; }
  operator T*() const { return target_; }
  T* operator->() const { return target_; }
  T& operator*() const { return *target_; }

 private:
  void Set(T* target) {
    if (target == target_) return;
    Uncount();
    target_ = target;
    Count();
  }
  void Count() const {
    if (target_) ReferenceCounts::Add(target_);
  }
  void Uncount() const {
    if (target_) ReferenceCounts::Remove(target_);
  }

  T* target_ = nullptr;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

}  // namespace hz
