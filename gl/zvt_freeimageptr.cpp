/*
 * Deleters for the owning pointers, each handing its pointer to FreeImage's matching release call.
 */
#include "gl/zvt_freeimageptr.h"

#include "gl/zvt_freeimage.h"

void zvt_bitmap_release::operator()(FIBITMAP* bitmap) const {
    FreeImage_Unload(bitmap);
}

void zvt_memory_release::operator()(FIMEMORY* memory) const {
    FreeImage_CloseMemory(memory);
}
