// The replaced operator new of the out-of-memory tests.
#include "memory/failing_new.h"

#include <cstdlib>
#include <new>

namespace {
// Every form of new asks the one shared call counter, by way of Allocate, whether this call is to
// fail before malloc is reached. The throwing forms turn a null into std::bad_alloc and the
// nothrow forms hand it on, while the delete forms call free to match malloc.
long Made = 0;
long FailFrom = 0;  // 0: none fails
bool OnlyOne = false;

bool Fails() {
  ++Made;
  // Refused calls count too: with FailFrom at 3, calls 1 and 2 succeed, and call 4 succeeds only
  // if OnlyOne is set.
  if (FailFrom == 0 || Made < FailFrom) return false;
  return !OnlyOne || Made == FailFrom;
}

void* Allocate(std::size_t size) noexcept {
  if (Fails()) return nullptr;
  // malloc(0) may return null, which would pass for a failure.
  return std::malloc(size != 0 ? size : 1);
}
}  // namespace

void CountAllocations() {
  Made = 0;
  FailFrom = 0;
}

void FailAllocationsFrom(long call, bool only) {
  Made = 0;
  FailFrom = call;
  OnlyOne = only;
}

long AllocationsMade() { return Made; }

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
