// kova-host's heap, set up for meshes of millions of values.
#pragma once

namespace simhost {

// Every page a process touches for the first time costs a fault, and on a
// virtual machine a slow one: loading a 100,000-point object with 16 morph
// targets touched about 100 MB and spent most of its time in those faults.
// So blocks up to 32 MB come from the heap instead of being mapped and
// unmapped one by one, freed memory stays in the heap for the next block,
// and the heap's first 512 MB (address space, not memory) ask the kernel
// for huge pages, which fault in 2 MB at a time. Call before anything large
// is allocated; with another allocator (the sanitizers') it changes nothing.
void prepareLargeHeap();

} // namespace simhost
