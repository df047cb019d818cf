// A decoded FIG image as plain 32-bit pixels: each 8-bit index looked up in
// the file's palette, rows top first whatever order the record keeps them in.
#pragma once
#include "core/fig_decoder.h"
#include "core/pixel_surface.h"

// Fills surface with the image (pixels a short block left unwritten are
// index 0, as the decoder zeroed them). False, the surface left empty, when
// the pixels hold fewer rows than the record describes or the surface cannot
// be made.
bool FigImageToSurface(const FigStream& stream, const FigImageRecord& record, const FigPixels& pixels,
                       CPixelSurface* surface);
