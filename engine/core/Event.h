#pragma once
// Ordered lists of parameterless callbacks (round events and the like).
//
// A callback carries an identity so it can be removed again:
//   - Callback::Bind(obj, &Class::Method) is identified by the object and the
//     member function, so Remove(Callback::Bind(this, &X::M)) undoes the Add
//     made with the same binding;
//   - Callback(owner, fn) wraps a lambda under an explicit owner key; Remove of
//     any Callback(owner, ...) undoes the last one added under that owner.
// RemoveAll(owner) drops every callback of an owner, bound or lambda.
//
// Raising during changes (callbacks often unsubscribe themselves or others):
//   - a callback removed (or cleared) during Invoke before its turn is skipped;
//   - a callback added during Invoke is first called by the next Invoke;
//   - a callback may remove itself, and Invoke may be re-entered.
// Single-threaded: the whole engine runs on the frame thread.
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace lk {

class Callback {
 public:
  // Owners are keyed by their complete object, so a base and a derived pointer
  // to the same component give the same key.
  template <class T>
  static const void* OwnerKey(const T* owner) {
    if constexpr (std::is_polymorphic_v<T>) {
      return owner ? dynamic_cast<const void*>(owner) : nullptr;
    } else {
      return static_cast<const void*>(owner);
    }
  }

  Callback() = default;

  template <class T>
  Callback(const T* owner, std::function<void()> fn) : fn_(std::move(fn)), owner_(OwnerKey(owner)) {}

  template <class T, class C>
  static Callback Bind(T* obj, void (C::*method)()) {
    C* target = obj;
    return Callback(target, [target, method] { (target->*method)(); }, method);
  }

  template <class T, class C>
  static Callback Bind(const T* obj, void (C::*method)() const) {
    const C* target = obj;
    return Callback(target, [target, method] { (target->*method)(); }, method);
  }

  // Same owner and same binding; the wrapped function itself is not compared.
  bool SameIdentity(const Callback& other) const {
    return owner_ == other.owner_ && hasMethod_ == other.hasMethod_ && method_ == other.method_;
  }

  const void* Owner() const { return owner_; }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  void operator()() const {
    if (fn_) fn_();
  }

 private:
  // Big enough for member function pointers under every common ABI,
  // including virtual and multiple-inheritance ones.
  using MethodBytes = std::array<unsigned char, 32>;

  template <class C, class M>
  Callback(const C* owner, std::function<void()> fn, M method)
      : fn_(std::move(fn)), owner_(OwnerKey(owner)), hasMethod_(true) {
    static_assert(sizeof(M) <= sizeof(MethodBytes));
    std::memcpy(method_.data(), &method, sizeof(M));
  }

  std::function<void()> fn_;
  const void* owner_ = nullptr;
  bool hasMethod_ = false;
  MethodBytes method_{};
};

class Event {
 public:
  Event() = default;
  ~Event() { Clear(); }

  // A copy gets its own list with the same callbacks; an Invoke in progress on
  // the source is not affected by changes to the copy.
  Event(const Event& other) { CopyFrom(other); }
  Event& operator=(const Event& other) {
    if (this != &other) {
      Clear();
      CopyFrom(other);
    }
    return *this;
  }
  Event(Event&& other) noexcept : entries_(std::move(other.entries_)) { other.entries_.clear(); }
  Event& operator=(Event&& other) noexcept {
    if (this != &other) {
      Clear();
      entries_ = std::move(other.entries_);
      other.entries_.clear();
    }
    return *this;
  }

  // The same binding added twice is called twice.
  void Add(Callback callback) {
    if (callback) entries_.push_back(std::make_shared<Entry>(Entry{std::move(callback), false}));
  }

  // Removes the most recently added callback with the same identity.
  bool Remove(const Callback& callback) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if ((*it)->callback.SameIdentity(callback)) {
        (*it)->removed = true;
        entries_.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }

  template <class T>
  std::size_t RemoveAll(const T* owner) {
    const void* key = Callback::OwnerKey(owner);
    std::size_t removed = 0;
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
      if (e->callback.Owner() != key) return false;
      e->removed = true;
      ++removed;
      return true;
    });
    return removed;
  }

  bool Contains(const Callback& callback) const {
    for (const auto& e : entries_)
      if (e->callback.SameIdentity(callback)) return true;
    return false;
  }

  void Clear() {
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
  }

  std::size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }

  void Invoke() {
    if (entries_.empty()) return;
    // The snapshot fixes who is called in this raise and keeps each callback
    // alive while it runs, even if it removes itself or destroys the event.
    const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (const auto& e : snapshot) {
      if (!e->removed) e->callback();
    }
  }
  void operator()() { Invoke(); }

 private:
  struct Entry {
    Callback callback;
    bool removed;
  };

  void CopyFrom(const Event& other) {
    entries_.reserve(other.entries_.size());
    for (const auto& e : other.entries_) entries_.push_back(std::make_shared<Entry>(Entry{e->callback, false}));
  }

  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace lk
