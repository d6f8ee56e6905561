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
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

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

  // Bound methods keep the object and the method themselves (no std::function, so
  // binding takes no memory of its own).
  template <class T, class C>
  static Callback Bind(T* obj, void (C::*method)()) {
    C* target = obj;
    return Callback(target, const_cast<void*>(static_cast<const void*>(target)),
                    &CallMethod<C, void (C::*)()>, method);
  }

  template <class T, class C>
  static Callback Bind(const T* obj, void (C::*method)() const) {
    const C* target = obj;
    return Callback(target, const_cast<void*>(static_cast<const void*>(target)),
                    &CallMethod<const C, void (C::*)() const>, method);
  }

  // Same owner and same binding; the wrapped function itself is not compared.
  bool SameIdentity(const Callback& other) const {
    return owner_ == other.owner_ && hasMethod_ == other.hasMethod_ && method_ == other.method_;
  }

  const void* Owner() const { return owner_; }
  explicit operator bool() const { return thunk_ || static_cast<bool>(fn_); }
  void operator()() const {
    if (thunk_)
      thunk_(*this);
    else if (fn_)
      fn_();
  }

 private:
  // Big enough for member function pointers under every common ABI,
  // including virtual and multiple-inheritance ones.
  using MethodBytes = std::array<unsigned char, 32>;

  using Thunk = void (*)(const Callback&);

  template <class C, class M>
  Callback(const C* owner, void* target, Thunk thunk, M method)
      : thunk_(thunk), target_(target), owner_(OwnerKey(owner)), hasMethod_(true) {
    static_assert(sizeof(M) <= sizeof(MethodBytes));
    std::memcpy(method_.data(), &method, sizeof(M));
  }

  template <class C, class M>
  static void CallMethod(const Callback& self) {
    M method;
    std::memcpy(&method, self.method_.data(), sizeof(M));
    (static_cast<C*>(self.target_)->*method)();
  }

  std::function<void()> fn_;  // a wrapped lambda
  Thunk thunk_ = nullptr;     // a bound method, called on target_
  void* target_ = nullptr;
  const void* owner_ = nullptr;
  bool hasMethod_ = false;
  MethodBytes method_{};
};

class Event {
 public:
  Event() = default;
  ~Event() {
    // Destroyed by one of its own callbacks: the raises in progress stop, and the
    // callbacks (the running one among them) live on until the outermost one returns.
    if (invoking_) {
      Raise* outermost = invoking_;
      for (Raise* r = invoking_; r; r = r->outer) {
        r->gone = true;
        outermost = r;
      }
      outermost->kept = std::make_unique<std::deque<Entry>>();
      outermost->kept->swap(entries_);
    }
  }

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
  Event(Event&& other) noexcept {
    entries_.swap(other.entries_);
    std::swap(live_, other.live_);
  }
  Event& operator=(Event&& other) noexcept {
    if (this != &other) {
      Clear();
      entries_.swap(other.entries_);
      std::swap(live_, other.live_);
    }
    return *this;
  }

  // The same binding added twice is called twice.
  void Add(Callback callback) {
    if (!callback) return;
    entries_.push_back(Entry{std::move(callback), false});
    ++live_;
  }

  // Removes the most recently added callback with the same identity.
  bool Remove(const Callback& callback) {
    for (size_t i = entries_.size(); i-- > 0;) {
      Entry& e = entries_[i];
      if (e.removed || !e.callback.SameIdentity(callback)) continue;
      Drop(i);
      return true;
    }
    return false;
  }

  template <class T>
  std::size_t RemoveAll(const T* owner) {
    const void* key = Callback::OwnerKey(owner);
    std::size_t removed = 0;
    for (size_t i = entries_.size(); i-- > 0;) {
      if (entries_[i].removed || entries_[i].callback.Owner() != key) continue;
      Drop(i);
      ++removed;
    }
    return removed;
  }

  bool Contains(const Callback& callback) const {
    for (const Entry& e : entries_)
      if (!e.removed && e.callback.SameIdentity(callback)) return true;
    return false;
  }

  void Clear() {
    for (Entry& e : entries_) e.removed = true;
    live_ = 0;
    if (!invoking_) entries_.clear();
  }

  std::size_t Count() const { return live_; }
  bool Empty() const { return live_ == 0; }

  // Calls, in order, the callbacks there were when the raise began. The list is walked
  // in place: callbacks added meanwhile go at its end (a deque keeps the others where
  // they are), and removed ones stay, marked, until the outermost raise is over.
  void Invoke() {
    if (live_ == 0) return;
    Raise raise{invoking_, false, nullptr};
    invoking_ = &raise;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      if (e.removed) continue;
      e.callback();
      if (raise.gone) return;
    }
    invoking_ = raise.outer;
    if (!invoking_) Compact();
  }
  void operator()() { Invoke(); }

 private:
  struct Entry {
    Callback callback;
    bool removed;
  };
  // A raise in progress, on its caller's stack.
  struct Raise {
    Raise* outer;
    bool gone = false;
    std::unique_ptr<std::deque<Entry>> kept;  // the callbacks of an event destroyed meanwhile
  };

  void Drop(size_t i) {
    --live_;
    if (invoking_)
      entries_[i].removed = true;
    else
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  void Compact() {
    if (live_ != entries_.size())
      entries_.erase(
          std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
          entries_.end());
  }
  void CopyFrom(const Event& other) {
    for (const Entry& e : other.entries_)
      if (!e.removed) Add(e.callback);
  }

  std::deque<Entry> entries_;
  std::size_t live_ = 0;       // entries not removed
  Raise* invoking_ = nullptr;  // the innermost raise in progress
};

}  // namespace lk
