#pragma once

#include <QtGlobal>

// Fresh memory costs the kernel a fault and a zeroed page on every first touch, for a 4K frame
// several times what copying it costs. Made ahead on every core, it is ready at once.
namespace Pages {

// Maps in every whole page of [memory, memory + size) for writing, on several threads, and
// returns when all are in. Before Linux 5.14 it does nothing: the first touch faults them in.
void populate(void* memory, qsizetype size);

} // namespace Pages
