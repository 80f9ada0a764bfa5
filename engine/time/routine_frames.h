#pragma once
// Coroutine frames of routines, recycled: a routine started in play (a sound's return to its
// pool, a wait before a recycle) takes a frame that a finished routine gave back instead of
// going to the heap. Frames are kept by size, in steps of 64 bytes up to 4 KiB; larger ones come
// from the heap and go back to it. Thread-safe; frames kept are never given back.
#include <cstddef>

namespace engine {

void* allocateRoutineFrame(std::size_t size);
void freeRoutineFrame(void* frame, std::size_t size) noexcept;
// At least `count` frames kept free of every size up to `largest` bytes, so that as many routines
// of one size as that can start at once without the heap (a level's routines, made on the way in).
void reserveRoutineFrames(std::size_t count, std::size_t largest = 1024);

}  // namespace engine
