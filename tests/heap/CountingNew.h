#pragma once
// Replaces the global allocation functions of a program so it can count its heap
// allocations: every operator new calls lk::heap::OnAllocation() (defined by the
// includer) and then takes the memory from malloc. Include this in exactly one source
// file of the program, and not in a sanitizer build, whose runtime owns these functions.
#include <cstdlib>
#include <new>

namespace lk::heap {
void OnAllocation();

inline void* Allocate(std::size_t size) {
  OnAllocation();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

inline void* AllocateAligned(std::size_t size, std::align_val_t align) {
  OnAllocation();
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace lk::heap

void* operator new(std::size_t size) { return lk::heap::Allocate(size); }
void* operator new[](std::size_t size) { return lk::heap::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return lk::heap::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return lk::heap::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) {
  return lk::heap::AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return lk::heap::AllocateAligned(size, align);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
