#pragma once
// Coroutine frames of routines, recycled: a routine started in play (a sound's return to its
// pool, a wait before a recycle) takes a frame that a finished routine gave back instead of
// going to the heap. Frames are kept by size, in steps of 64 bytes up to 4 KiB; larger ones come
// from the heap and go back to it. Thread-safe; frames kept are never given back.
#include <cstddef>

namespace engine {

void* allocateRoutineFrame(std::size_t size);
void freeRoutineFrame(void* frame, std::size_t size) noexcept;

}  // namespace engine
