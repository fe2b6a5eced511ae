// kova-host's heap, set up for meshes of millions of values.
#include "cli/large_heap.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace simhost {
namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
constexpr int kLargestHeapBlock = 32 << 20; // glibc's own upper limit for the threshold
constexpr int kReservedHeap = 512 << 20;
constexpr int kUsualTopPad = 128 << 10;

std::uintptr_t heapEnd() {
  return reinterpret_cast<std::uintptr_t>(::sbrk(0));
}

} // namespace

void prepareLargeHeap() {
  ::mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  ::mallopt(M_TRIM_THRESHOLD, kReservedHeap);
  // The next growth of the heap takes the whole reservation at once, so that
  // one advice covers it.
  ::mallopt(M_TOP_PAD, kReservedHeap);
  std::uintptr_t before = heapEnd();
  void *volatile grown = std::malloc(std::size_t(1) << 20); // volatile: not optimised away
  std::free(grown);
  std::uintptr_t after = heapEnd();
  ::mallopt(M_TOP_PAD, kUsualTopPad);
  std::uintptr_t first = (before + kHugePage - 1) & ~(kHugePage - 1);
  std::uintptr_t last = after & ~(kHugePage - 1);
  // Without huge pages (or without a heap grown by sbrk) the advice fails
  // and the heap keeps ordinary pages: slower, not wrong.
  if (last > first)
    ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
}

} // namespace simhost
